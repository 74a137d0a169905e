#include "table/table.h"

std::string schemaText(const schema& s) {
  std::string text;
  for (const column& c : s) {
    text += c.name;
    text += ' ';
    text += c.type;
    if (!c.param.empty()) {
      text += '(';
      text += c.param;
      text += ')';
    }
    text += ", ";
  }
  if (!text.empty()) text.resize(text.size() - 2);
  return text;
}

std::string rowText(const row& r) {
  std::string text;
  for (const field* value : r.values) {
    text += value->toString();
    text += ',';
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string table::toString() const {
  std::string text = name + '(' + schemaText(columns) + ")\n";
  for (const row* r : rows) {
    text += rowText(*r);
    text += '\n';
  }
  return text;
}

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

void appendRowText(const row& r, std::string& out) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i > 0) out += ',';
    appendText(*r[i], out);
  }
}

std::string rowText(const row& r) {
  std::string text;
  appendRowText(r, text);
  return text;
}

void table::render(const std::function<void(std::string_view)>& sink, std::size_t piece) const {
  std::string text = name + '(' + schemaText(columns) + ")\n";
  forEachRow(rows, [&](const row* r) {
    if (text.size() >= piece) {
      sink(text);
      text.clear();
    }
    appendRowText(*r, text);
    text += '\n';
  });
  sink(text);
}

std::string table::toString() const {
  std::string text;
  render([&text](std::string_view s) { text += s; }, std::string::npos);
  return text;
}

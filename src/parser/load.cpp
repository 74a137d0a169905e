#include <vector>

#include "parser/parser.h"

schema parser::makeSchema(const node& tableNode) {
  schema columns;
  for (const auto& child : tableNode.children) {
    const std::string& text = child->text;
    std::string param = child->children.empty() ? std::string() : child->children[0]->text;
    const std::size_t blank = text.find(' ');
    // A column without a blank is all name and has an empty type word,
    // which no value can be made for.
    if (blank == std::string::npos)
      columns.append({text, "", std::move(param)});
    else
      columns.append({text.substr(0, blank), text.substr(blank + 1), std::move(param)});
  }
  return columns;
}

std::unique_ptr<row> parser::makeRow(const schema& columns, const node& root) {
  std::vector<item> items;
  items.reserve(root.children.size());
  for (const auto& child : root.children) items.push_back({child->text, child->column});
  return makeRow(columns, items);
}

std::unique_ptr<row> parser::makeRow(const schema& columns, const std::vector<item>& items) {
  auto r = std::make_unique<row>();
  r->reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An item beyond the last column has no type word to be read with.
    if (i == columns.size()) throw table::EBadScheme();
    try {
      r->appendLiteral(columns[i].type, std::string(items[i].text));
    } catch (EInput& e) {
      e.column = items[i].column;
      e.message += " (column " + columns[i].name + ")";
      throw;
    }
  }
  return r;
}

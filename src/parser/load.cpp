#include <vector>

#include "diagnostics/shown.h"
#include "parser/parser.h"

schema parser::makeSchema(const node& tableNode) {
  schema columns;
  for (const node& child : tableNode.children()) {
    const std::string_view text = child.text;
    const node* paramNode = child.child(0);
    std::string param = paramNode == nullptr ? std::string() : paramNode->getText();
    const std::size_t blank = text.find(' ');
    // A column without a blank is all name and has an empty type word,
    // which no value can be made for.
    if (blank == std::string_view::npos)
      columns.append({std::string(text), "", std::move(param)});
    else
      columns.append({std::string(text.substr(0, blank)), std::string(text.substr(blank + 1)),
                      std::move(param)});
  }
  return columns;
}

std::unique_ptr<row> parser::makeRow(const schema& columns, const node& root) {
  std::vector<item> items;
  items.reserve(root.childCount());
  for (const node& child : root.children()) items.push_back({child.text, child.column});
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
      e.message += " (column " + shown(columns[i].name) + ")";
      throw;
    }
  }
  return r;
}

#include "locate.h"

#include <cassert>
#include <vector>

#include "relalg/node.h"
#include "relalg/schema.h"
#include "tables.h"
#include "tree/items.h"
#include "tree/tree.h"

failure atColumn(const relalg::input& in, const table& t, std::size_t position,
                 std::string message) {
  const relalg::headerLine& header = in.headers.at(t.name());
  const tree parsed(header.text, '(', ')', ',');
  const node* c = parsed.root().child(0)->child(position);
  assert(c != nullptr);
  return {header.line, c->column, std::move(message),
          excerpt::of(header.text, header.line, c->column, c->text.size())};
}

std::optional<failure> atTextValue(const relalg::input& in, const table& t, textTest bad,
                                   const std::string& message) {
  assert(in.keepRowLines && "the row lines are kept only when asked for");
  const relalg::rowLines& lines = in.rows.at(t.name());
  std::vector<item> items;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view text = lines.text(l);
    if (!bad(text)) continue;
    topLevelItems(text, items);
    for (std::size_t i = 0; i < items.size() && i < t.columns().size(); ++i) {
      if (!isIntegerType(t.columns()[i].type) && bad(items[i].text)) {
        return failure{lines.line(l), items[i].column, message,
                       excerpt::of(text, lines.line(l), items[i].column, items[i].text.size())};
      }
    }
  }
  return std::nullopt;
}

/*
 * Finds where a column or text value of a loaded table stands in the input, by splitting the kept
 * header or row lines again, and builds a failure that marks it.
 */
#include <cassert>
#include <vector>

#include "relalg/core.h"
#include "relalg/node.h"
#include "relalg/schema.h"
#include "relalg/tree.h"
#include "table/table.h"
#include "tree/items.h"

namespace relalg {

failure atColumn(const input& in, const std::string& name, std::size_t position,
                 std::string message) {
  // Throws std::out_of_range when no header line was kept for the table.
  const headerLine& header = in.headers.at(name);
  const tree parsed(header.text, '(', ')', ',');
  const node* c = parsed.root().child(0)->child(position);
  assert(c != nullptr);
  return {header.line, c->column, std::move(message),
          excerpt::of(header.text, header.line, c->column, c->text.size())};
}

std::optional<failure> atTextValue(const input& in, const std::string& name, textTest bad,
                                   const std::string& message) {
  assert(in.keepRowLines && "the row lines are kept only when asked for");
  const schema& columns = in.tables.find(name)->columns();
  const rowLines& lines = in.rows.at(name);
  std::vector<item> items;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view text = lines.text(l);
    // Spares splitting most lines, but `bad` must hold for a whole line whenever it holds for an
    // item in it, or that item is missed.
    if (!bad(text)) continue;
    topLevelItems(text, items);
    for (std::size_t i = 0; i < items.size() && i < columns.size(); ++i) {
      // A match in an integer column is passed over.
      if (!isIntType(columns[i].type) && bad(items[i].text)) {
        return failure{lines.line(l), items[i].column, message,
                       excerpt::of(text, lines.line(l), items[i].column, items[i].text.size())};
      }
    }
  }
  return std::nullopt;
}

}  // namespace relalg

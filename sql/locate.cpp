#include "locate.h"

#include <cassert>
#include <optional>
#include <vector>

#include "driver/input.h"
#include "table/schema.h"
#include "tables.h"
#include "tree/items.h"
#include "tree/node.h"
#include "tree/tree.h"

namespace {

// A block's header line and where it starts: from there a lineReader reads
// the header, then the block's rows.
struct block {
  std::string_view rest;
  std::size_t headerLine;
};

// Reads lines until one is not blank or the end of the file comes first.
lineReader::line skipBlankLines(lineReader& reader) {
  lineReader::line current = reader.read();
  while (current.complete && current.text.empty()) current = reader.read();
  return current;
}

// The last block of the input whose header names `name`.
block lastBlock(std::string_view contents, const std::string& name) {
  lineReader reader(contents);
  std::optional<block> found;
  std::vector<item> items;
  // Blocks follow the query line only after its line feed.
  lineReader::line current = reader.read();
  if (current.complete) current = skipBlankLines(reader);
  while (current.complete) {
    topLevelItems(current.text, items);
    if (!items.empty() && items[0].text == name) {
      const auto offset = static_cast<std::size_t>(current.text.data() - contents.data());
      found = block{contents.substr(offset), reader.lineNumber()};
    }
    do {
      current = reader.read();
    } while (current.complete && !current.text.empty());
    if (current.complete) current = skipBlankLines(reader);
  }
  assert(found);
  return *found;
}

}  // namespace

failure atColumn(std::string_view contents, const table& t, std::size_t position,
                 std::string message) {
  const block b = lastBlock(contents, t.name());
  lineReader reader(b.rest);
  const std::string_view line = reader.read().text;
  const tree header(line, '(', ')', ',');
  const node* c = header.root().child(0)->child(position);
  assert(c != nullptr);
  return {b.headerLine, c->column, std::move(message),
          excerpt::of(line, b.headerLine, c->column, c->text.size())};
}

failure atTextValue(std::string_view contents, const table& t, textTest bad, std::string message) {
  const block b = lastBlock(contents, t.name());
  lineReader reader(b.rest);
  reader.read();
  std::vector<item> items;
  for (lineReader::line current = reader.read(); current.complete && !current.text.empty();
       current = reader.read()) {
    topLevelItems(current.text, items);
    for (std::size_t i = 0; i < items.size() && i < t.columns().size(); ++i) {
      if (!isIntegerType(t.columns()[i].type) && bad(items[i].text)) {
        const std::size_t lineNumber = b.headerLine + reader.lineNumber() - 1;
        return {lineNumber, items[i].column, std::move(message),
                excerpt::of(current.text, lineNumber, items[i].column, items[i].text.size())};
      }
    }
  }
  assert(false && "the table holds no such text");
  return {b.headerLine, 0, std::move(message)};
}

#include "driver/load.h"

#include <memory>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

#include "driver/failure.h"
#include "driver/input.h"
#include "parser/parser.h"
#include "parser/shown.h"
#include "tree/items.h"
#include "tree/tree.h"

namespace {

std::string counted(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Builds the row of one row line for `t` and checks it against t's schema
// as table::insert does. `items` is room for the line's items, kept from
// one line to the next.
std::unique_ptr<row> loadRow(const table& t, std::string_view line, std::size_t lineNumber,
                             std::vector<item>& items) {
  topLevelItems(line, items);
  try {
    std::unique_ptr<row> r = parser::makeRow(t.columns(), items);
    if (!t.fits(*r)) throw table::EBadScheme();
    return r;
  } catch (const table::EBadScheme&) {
    const schema& columns = t.columns();
    std::string message = "row does not fit table " + shown(t.name()) + " (" +
                          counted(items.size(), "value") + " for " +
                          counted(columns.size(), "column");
    if (!columns.empty()) message += ": " + shownTypes(columns);
    const std::size_t surplus = columns.size();
    throw failure{lineNumber, items.size() > surplus ? items[surplus].column : 0, message + ")"};
  } catch (parser::EUnknownType* raised) {
    delete raised;
    // Values are made in column order, so the first column with a type
    // word other than "char" and "int" is the one that raised.
    std::size_t i = 0;
    while (knownTypeWord(t.columns()[i].type) != nullptr) ++i;
    const column& c = t.columns()[i];
    throw failure{lineNumber, items[i].column,
                  c.type.empty() ? "column " + shown(c.name) + " of table " + shown(t.name()) +
                                       " has no type word"
                                 : "unknown column type '" + shown(c.type) + "' in table " +
                                       shown(t.name()) + " (column " + shown(c.name) + ")"};
  } catch (const parser::EInput& e) {
    throw failure{lineNumber, e.column, e.message};
  }
}

// Reads lines until one is not blank or the end of the file comes first.
lineReader::line skipBlankLines(lineReader& reader) {
  lineReader::line current = reader.read();
  while (current.complete && current.text.empty()) current = reader.read();
  return current;
}

// Loads the table blocks that follow the query line into `tables`. A block
// is a header line and its row lines up to a blank line; a line is used
// only when a line feed follows it.
void loadBlocks(lineReader& reader, catalog& tables) {
  lineReader::line current = skipBlankLines(reader);
  while (current.complete) {
    const tree header(current.text, '(', ')', ',');
    const node* tableNode = header.root().child(0);
    if (tableNode == nullptr) throw failure{reader.lineNumber(), 0, "header line names no table"};
    std::unique_ptr<table>& slot = tables.slot(tableNode->getText());
    slot = std::make_unique<table>(tableNode->getText(), parser::makeSchema(*tableNode));
    table& t = *slot;
    // Each row passes the check of table::insert when its line is read, so
    // errors arise at the same line as with insertion row by row; a row
    // equal to an earlier one is then dropped with its values.
    std::vector<std::unique_ptr<row>> rows;
    std::vector<item> items;
    for (current = reader.read(); current.complete && !current.text.empty();
         current = reader.read())
      rows.push_back(loadRow(t, current.text, reader.lineNumber(), items));
    t.fill(std::move(rows));
    if (current.complete) current = skipBlankLines(reader);
  }
}

}  // namespace

std::string loadInput(std::string_view contents, catalog& tables) {
  lineReader reader(contents);
  // The query line counts even without a line feed; blocks follow only
  // after one.
  const lineReader::line queryLine = reader.read();
  std::string query(queryLine.text);
  if (queryLine.complete) loadBlocks(reader, tables);
  return query;
}

int readInput(const std::string& path, std::string& contents, std::ostream& err) {
  try {
    if (!readFile(path, contents)) {
      err << "cannot open this file" << std::endl;
      return 1;
    }
  } catch (const std::bad_alloc&) {
    err << "relalg: out of memory" << std::endl;
    return 2;
  }
  return 0;
}

int loadFile(const std::string& path, std::string& query, catalog& tables, std::ostream& err) {
  std::string contents;
  if (const int status = readInput(path, contents, err); status != 0) return status;
  try {
    query = loadInput(contents, tables);
  } catch (const failure& f) {
    report(err, path, f);
    return 2;
  } catch (const std::bad_alloc&) {
    err << "relalg: out of memory" << std::endl;
    return 2;
  }
  return 0;
}

#include "driver/run.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/input.h"
#include "driver/output.h"
#include "parser/parser.h"
#include "parser/shown.h"
#include "table/catalog.h"
#include "tree/items.h"
#include "tree/tree.h"

namespace {

// An error in the input that ends the run: the 1-based line and column it
// names (column 0 when no single item is to blame) and what is wrong.
struct failure {
  std::size_t line;
  std::size_t column;
  std::string message;
};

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

void report(std::ostream& err, const std::string& input, const failure& f) {
  err << "relalg: " << input << ':' << f.line << ':';
  if (f.column != 0) err << f.column << ':';
  err << ' ' << f.message << std::endl;
}

// Writes `t` and the line end that follows every table in the output.
void writeTable(outputFile& out, const table& t) {
  t.render([&out](std::string_view text) { out.write(text); });
  out.endLine();
}

int outputProblem(std::ostream& err, const std::string& path, const outputFile& out) {
  err << "relalg: " << path << ": " << out.reason() << std::endl;
  return 1;
}

}  // namespace

int runOn(std::string contents, const std::string& inputName, const std::string& outputPath,
          std::ostream& err) {
  catalog tables;
  outputFile out;
  try {
    out.reserve();
    lineReader reader(contents);
    // The query line counts even without a line feed; blocks follow only
    // after one.
    const lineReader::line queryLine = reader.read();
    const std::string query(queryLine.text);
    if (queryLine.complete) loadBlocks(reader, tables);
    // The tables hold copies of everything they need from the input.
    std::string().swap(contents);

    // Once the tables are loaded, the output owes the query line and every
    // table, whatever happens next. Writing needs no memory, so the query's
    // tree is built before the file is touched and, if memory runs out
    // there, the file still gets what it owes before the run ends.
    std::optional<tree> queryTree;
    bool outOfMemory = false;
    try {
      queryTree.emplace(query, '(', ')', ',');
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    if (!out.open(outputPath)) return outputProblem(err, outputPath, out);
    out.write(query);
    out.endLine();
    out.endLine();
    for (const auto& entry : tables) writeTable(out, *entry.second);
    if (out.failed()) return outputProblem(err, outputPath, out);
    if (outOfMemory) throw std::bad_alloc();

    const node* expression = queryTree->root().child(0);
    if (expression == nullptr) throw failure{1, 0, "the query holds no expression"};
    std::unique_ptr<view> result;
    try {
      result = parser::evaluate(*expression, tables);
    } catch (const parser::EInput& e) {
      throw failure{1, e.column, e.message};
    }
    writeTable(out, *result);
    // The result's rows point to values of the catalog's tables, so it goes
    // before them.
    result.reset();
  } catch (const failure& f) {
    report(err, inputName, f);
    return 2;
  } catch (const std::bad_alloc&) {
    err << "relalg: out of memory" << std::endl;
    return 2;
  }
  if (!out.close()) return outputProblem(err, outputPath, out);
  return 0;
}

int run(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 2) {
    err << "input/output files!" << std::endl;
    return 1;
  }
  std::string contents;
  try {
    if (!readFile(args[0], contents)) {
      err << "cannot open this file" << std::endl;
      return 1;
    }
  } catch (const std::bad_alloc&) {
    err << "relalg: out of memory" << std::endl;
    return 2;
  }
  return runOn(std::move(contents), args[0], args[1], err);
}

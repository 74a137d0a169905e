#include "driver/run.h"

#include <memory>
#include <new>
#include <string_view>

#include "driver/input.h"
#include "driver/output.h"
#include "parser/parser.h"
#include "table/catalog.h"
#include "tree/tree.h"

namespace {

// An error in the input that ends the run: the 1-based line and column it
// names (column 0 when no single item is to blame) and what is wrong.
struct failure {
  std::size_t line;
  std::size_t column;
  std::string message;
};

tree parseLine(std::string_view line) { return tree(line, '(', ')', ','); }

std::string counted(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Builds the row of one row line and adds it to `t`; a row equal to a
// stored one is dropped with its values.
void loadRow(table& t, std::string_view line, std::size_t lineNumber) {
  const tree values = parseLine(line);
  const auto& items = values.root->children;
  try {
    std::unique_ptr<row> r = parser::makeRow(t.columns, *values.root);
    if (t.insert(r.get())) r.release();
  } catch (const table::EBadScheme&) {
    std::string message = "row does not fit table " + t.name + " (" +
                          counted(items.size(), "value") + " for " +
                          counted(t.columns.size(), "column");
    if (!t.columns.empty()) message += ": " + t.columns.typeList();
    const std::size_t surplus = t.columns.size();
    throw failure{lineNumber, items.size() > surplus ? items[surplus]->column : 0, message + ")"};
  } catch (parser::EUnknownType* raised) {
    delete raised;
    // Values are made in column order, so the first column with a type
    // word other than "char" and "int" is the one that raised.
    std::size_t i = 0;
    while (t.columns[i].type == char10::typeWord || t.columns[i].type == integer::typeWord) ++i;
    const column& c = t.columns[i];
    throw failure{lineNumber, items[i]->column,
                  c.type.empty() ? "column " + c.name + " of table " + t.name + " has no type word"
                                 : "unknown column type '" + c.type + "' in table " + t.name +
                                       " (column " + c.name + ")"};
  } catch (const parser::EInput& e) {
    throw failure{lineNumber, e.column, e.message};
  }
}

// Loads the table blocks that follow the query line into `tables`. A block
// is a header line and its row lines up to a blank line; a line is used
// only when a line feed follows it.
void loadBlocks(lineReader& reader, catalog& tables) {
  std::string_view line;
  bool more = true;
  while (more && line.empty()) more = reader.read(line);
  while (more) {
    const tree header = parseLine(line);
    if (header.root->children.empty())
      throw failure{reader.lineNumber(), 0, "header line names no table"};
    const node& tableNode = *header.root->children[0];
    std::unique_ptr<table>& slot = tables.slot(tableNode.text);
    slot = std::make_unique<table>(tableNode.text, parser::makeSchema(tableNode));
    table& t = *slot;
    for (;;) {
      more = reader.read(line);
      if (!more || line.empty()) break;
      loadRow(t, line, reader.lineNumber());
    }
    while (more && line.empty()) more = reader.read(line);
  }
}

void report(std::ostream& err, const std::string& input, const failure& f) {
  err << "relalg: " << input << ':' << f.line << ':';
  if (f.column != 0) err << f.column << ':';
  err << ' ' << f.message << std::endl;
}

int outputProblem(std::ostream& err, const std::string& path, const outputFile& out) {
  err << "relalg: " << path << ": " << out.reason() << std::endl;
  return 1;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 2) {
    err << "input/output files!" << std::endl;
    return 1;
  }
  const std::string& inputPath = args[0];
  const std::string& outputPath = args[1];
  std::string contents;
  if (!readFile(inputPath, contents)) {
    err << "cannot open this file" << std::endl;
    return 1;
  }

  catalog tables;
  outputFile out;
  try {
    lineReader reader(contents);
    std::string_view query;
    if (reader.read(query)) loadBlocks(reader, tables);

    if (!out.open(outputPath)) return outputProblem(err, outputPath, out);
    const tree queryTree = parseLine(query);
    out.write(query);
    out.endLine();
    out.endLine();
    for (const auto& entry : tables) {
      out.write(entry.second->toString());
      out.endLine();
    }
    if (out.failed()) return outputProblem(err, outputPath, out);

    if (queryTree.root->children.empty()) throw failure{1, 0, "the query holds no expression"};
    std::unique_ptr<view> result;
    try {
      result = parser::evaluate(*queryTree.root->children[0], tables);
    } catch (const parser::EInput& e) {
      throw failure{1, e.column, e.message};
    }
    out.write(result->toString());
    out.endLine();
    // The result's rows point to values of the catalog's tables, so it goes
    // before them.
    result.reset();
  } catch (const failure& f) {
    report(err, inputPath, f);
    return 2;
  } catch (const std::bad_alloc&) {
    err << "relalg: out of memory" << std::endl;
    return 2;
  }
  if (!out.close()) return outputProblem(err, outputPath, out);
  return 0;
}

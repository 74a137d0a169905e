#include "driver/run.h"

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/failure.h"
#include "driver/load.h"
#include "driver/output.h"
#include "driver/warnings.h"
#include "parser/parser.h"
#include "parser/unread.h"
#include "table/catalog.h"
#include "tree/tree.h"

namespace {

// Writes `t` and the line end that follows every table in the output.
void writeTable(outputFile& out, const table& t) {
  t.render([&out](std::string_view text) { out.write(text); });
  out.endLine();
}

int outputProblem(std::ostream& err, const std::string& path, const outputFile& out) {
  err << "relalg: " << path << ": " << out.reason() << std::endl;
  return 1;
}

// The run over the lines of `input`; `contents`, when given, is what they
// are read from, released once the tables are loaded.
int runReading(lineReader& input, std::string* contents, const std::string& inputName,
               const std::string& outputPath, std::ostream& err, bool colour, runWatch* watch) {
  catalog tables;
  outputFile out;
  const diagnosticStyle style{err, inputName, colour};
  warnings warns(style);
  const int status = reportingFailures(style, warns, [&] {
    out.reserve();
    const std::string query = loadLines(input, tables, warns);
    warns.finish();
    const failure noExpression =
        contents != nullptr ? emptyQuery(query, *contents) : emptyQueryOfFile(query, inputName);
    // The tables hold copies of everything they need from the input.
    if (contents != nullptr) std::string().swap(*contents);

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
    if (expression == nullptr) throw noExpression;
    // Warnings about the query come before its error, if it has one.
    std::function<void(const failure&)> toWatch;
    if (watch != nullptr) toWatch = [watch](const failure& w) { watch->warned(w); };
    auto tell = [&](const std::vector<inputProblem>& found, const std::string& kind) {
      warnAboutQuery(query, found, kind, warns, toWatch);
    };
    tell(unreadParts(query, queryTree->root(), tables), "unread part");
    observer* steps = watch != nullptr ? watch->evaluating(*queryTree, tables) : nullptr;
    std::vector<inputProblem> found;
    std::unique_ptr<view> result;
    try {
      result = parser::evaluate(*expression, scope{tables, steps, &found});
    } catch (const parser::EInput& e) {
      tell(found, "query");
      const failure f = queryFailure(query, e);
      if (watch != nullptr) watch->evaluated(&f);
      throw f;
    }
    tell(found, "query");
    warns.finish();
    if (watch != nullptr) watch->evaluated(nullptr);
    writeTable(out, *result);
    // The result's rows point to values of the catalog's tables, so it goes
    // before them.
    result.reset();
    return 0;
  });
  if (status != 0) return status;
  if (!out.close()) return outputProblem(err, outputPath, out);
  return 0;
}

}  // namespace

int runOn(std::string contents, const std::string& inputName, const std::string& outputPath,
          std::ostream& err, bool colour, runWatch* watch) {
  lineReader input(contents);
  return runReading(input, &contents, inputName, outputPath, err, colour, watch);
}

int run(const std::vector<std::string>& args, std::ostream& err, bool colour) {
  if (args.size() < 2) {
    err << "input/output files!" << std::endl;
    return 1;
  }
  // Read as it is loaded, so that the input is never held whole.
  return readingLines(args[0], err, [&](lineReader& input) {
    return runReading(input, nullptr, args[0], args[1], err, colour, nullptr);
  });
}

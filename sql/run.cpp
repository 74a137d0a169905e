#include "run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "csv.h"
#include "dialect.h"
#include "names.h"
#include "relalg/command_line.h"
#include "relalg/core.h"
#include "tables.h"
#include "translate.h"

namespace {

const char* const usage =
    "usage: relalg-sql [--dialect sqlite|postgres|duckdb] [--encoding UTF8|SQL_ASCII] [--csv DIR] "
    "INPUT";

struct options {
  const dialect* chosen = &sqliteDialect;
  std::string input;
  // The folder of --csv, if given.
  std::optional<std::string> csvFolder;
  bool help = false;
};

// Reads the arguments into `o`; false when they do not make a run.
bool parse(const std::vector<std::string>& args, options& o) {
  static const std::vector<knownOption> known = {
      {"help"}, {"dialect", true}, {"encoding", true}, {"csv", true}};
  const std::optional<commandLine> line = readCommandLine(args, known);
  if (!line || line->operands.size() > 1) return false;
  std::string_view dialectName = sqliteDialect.option;
  std::string_view encoding;
  for (const givenOption& given : line->options) {
    if (given.name == "help") {
      o.help = true;
    } else if (given.name == "dialect") {
      dialectName = given.value;
    } else if (given.name == "csv") {
      if (given.value.empty()) return false;
      o.csvFolder = given.value;
    } else {
      encoding = given.value;
      if (encoding.empty()) return false;
    }
  }
  o.chosen = findDialect(dialectName, encoding);
  if (o.chosen == nullptr) return false;
  if (line->operands.empty()) return o.help;
  o.input = line->operands[0];
  return true;
}

// Translates the query of `loaded` and writes the script. Returns the first
// error, in relalg's order: the query as relalg evaluates it, then what
// keeps the tables (`tablesProblem`) or the query out of SQL; `told` gets
// the warnings relalg tells of the query, which come before it. The query
// is evaluated over its rows only when its plan holds an error or a
// warning, or the translation fails: a plan without them is one relalg
// evaluates without error and without a word, and translating it needs
// only the tables' names and columns.
std::optional<relalg::problem> translateInput(const relalg::input& loaded,
                                              const std::optional<relalg::problem>& tablesProblem,
                                              const options& o, std::ostream& out,
                                              std::vector<relalg::problem>& told) {
  const dialect& d = *o.chosen;
  const relalg::query q(loaded.query);
  if (q.expression() == nullptr) return relalg::evaluate(loaded, q).failure;
  const relalg::plan bound = relalg::bind(q, loaded.tables);
  const bool quiet = bound.stopped() == nullptr &&
                     std::all_of(bound.steps().begin(), bound.steps().end(),
                                 [](const relalg::planStep& s) { return s.warnings.empty(); }) &&
                     relalg::unreadWarnings(q, loaded.tables, loaded.name).empty();
  // The real evaluation, which tells the warnings; true when it fails.
  std::optional<relalg::problem> failed;
  const auto evaluated = [&]() {
    relalg::evaluation real = relalg::evaluate(loaded, q);
    told = std::move(real.warnings);
    failed = std::move(real.failure);
    return failed.has_value();
  };
  if (!quiet && evaluated()) return failed;

  const sqlNames names(loaded.tables);
  std::string statement;
  try {
    statement = translate(bound, names, d);
  } catch (const inputProblem& e) {
    if (quiet && evaluated()) return failed;
    if (tablesProblem) return tablesProblem;
    return relalg::queryProblem(q, loaded.name, e);
  }
  if (tablesProblem) return tablesProblem;
  std::vector<csvFile> files;
  if (o.csvFolder) {
    if (std::optional<relalg::problem> p = writeCsvFiles(*o.csvFolder, loaded.tables, names, files))
      return p;
  }
  // A write that fails leaves its reason in errno, which nothing after
  // this point sets otherwise.
  errno = 0;
  writeTables(out, loaded.tables, names, d, o.csvFolder ? &files : nullptr);
  out << statement;
  return std::nullopt;
}

}  // namespace

int runSql(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  options o;
  if (!parse(args, o)) {
    err << usage << std::endl;
    return 1;
  }
  if (o.help) {
    out << usage << std::endl;
    return 0;
  }
  if (o.csvFolder) {
    if (const char* why = unusableFolder(*o.csvFolder, *o.chosen)) {
      const relalg::problem p = relalg::problem::unwritable(*o.csvFolder, why);
      relalg::write(err, p);
      return p.status();
    }
  }
  relalg::input loaded;
  // The row lines name the place of a value that no script can hold.
  loaded.keepRowLines = true;
  if (const int status = relalg::loadFile(o.input, loaded, err); status != 0) return status;
  try {
    std::optional<relalg::problem> tablesProblem;
    if (std::optional<failure> f = tableProblem(loaded, *o.chosen))
      tablesProblem = relalg::problem{relalg::problem::kind::input, o.input, std::move(*f)};
    // The tables hold copies of everything they need from the input.
    loaded.rows.clear();
    std::vector<relalg::problem> told;
    const std::optional<relalg::problem> p = translateInput(loaded, tablesProblem, o, out, told);
    if (!relalg::write(err, told)) return relalg::problem::outOfMemory().status();
    if (p) {
      relalg::write(err, *p);
      return p->status();
    }
  } catch (const std::bad_alloc&) {
    const relalg::problem p = relalg::problem::outOfMemory();
    relalg::write(err, p);
    return p.status();
  }
  if (!out.flush()) {
    const relalg::problem p = relalg::problem::unwritable(
        "standard output", errno != 0 ? std::strerror(errno) : "write error");
    relalg::write(err, p);
    return p.status();
  }
  return 0;
}

#include "run.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "dialect.h"
#include "driver/failure.h"
#include "driver/load.h"
#include "driver/warnings.h"
#include "names.h"
#include "parser/parser.h"
#include "parser/unread.h"
#include "table/catalog.h"
#include "tables.h"
#include "translate.h"
#include "tree/tree.h"

namespace {

const char* const usage =
    "usage: relalg-sql [--dialect sqlite|postgres] [--encoding UTF8|SQL_ASCII] INPUT";

struct options {
  const dialect* chosen = &sqliteDialect;
  std::string input;
  bool help = false;
};

// The value of option `name` at args[i], given as "NAME VALUE" or
// "NAME=VALUE"; advances i past a separate value. Nothing when args[i] is
// not that option or its value is missing.
std::optional<std::string_view> valueOf(const std::vector<std::string>& args, std::size_t& i,
                                        std::string_view name) {
  const std::string_view a = args[i];
  if (a == name) {
    if (i + 1 == args.size()) return std::nullopt;
    return args[++i];
  }
  if (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=')
    return a.substr(name.size() + 1);
  return std::nullopt;
}

// Reads the arguments into `o`; false when they do not make a run.
bool parse(const std::vector<std::string>& args, options& o) {
  bool haveInput = false;
  bool optionsEnd = false;
  std::string_view dialectName = sqliteDialect.option;
  std::string_view encoding;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnd && a.starts_with("--")) {
      if (a == "--") {
        optionsEnd = true;
      } else if (a == "--help") {
        o.help = true;
      } else if (const auto name = valueOf(args, i, "--dialect")) {
        dialectName = *name;
      } else if (const auto named = valueOf(args, i, "--encoding")) {
        encoding = *named;
        if (encoding.empty()) return false;
      } else {
        return false;
      }
    } else if (!haveInput) {
      o.input = a;
      haveInput = true;
    } else {
      return false;
    }
  }
  o.chosen = findDialect(dialectName, encoding);
  return o.chosen != nullptr && (haveInput || o.help);
}

// relalg's error for the query at `expression` over `tables`, if it has
// one, and in `found` the warnings it tells on the way. Evaluating reads
// every row, so this is for the runs that end in a message.
std::optional<failure> relalgError(std::string_view query, const node& expression,
                                   const catalog& tables, std::vector<inputProblem>& found) {
  try {
    // The result's rows point to values of the catalog's tables, so it
    // goes at once.
    parser::evaluate(expression, scope{tables, nullptr, &found});
  } catch (const parser::EInput& e) {
    return queryFailure(query, e);
  }
  return std::nullopt;
}

// relalg's error over the rows of `tables`, after the warnings relalg
// tells before it.
failure relalgsReport(std::string_view query, const node& expression, const catalog& tables,
                      warnings& warns, const failure& otherwise) {
  std::vector<inputProblem> found;
  const std::optional<failure> f = relalgError(query, expression, tables, found);
  warnAboutQuery(query, found, "query", warns);
  return f.value_or(otherwise);
}

// Whether relalg would fail on the query at `expression` whatever the rows
// of `tables`: evaluated over tables of the same names and columns but no
// rows, it meets exactly the errors that do not wait for a row. Raises
// relalg's first error over the real rows when it would. Returns the
// warnings relalg tells of the query when it does not fail, which depend
// on the columns alone.
std::vector<inputProblem> rejectWhateverTheRows(std::string_view query, const node& expression,
                                                const catalog& tables, warnings& warns) {
  catalog shapes;
  for (const auto& entry : tables)
    shapes.slot(entry.first) = std::make_unique<table>(entry.first, entry.second->getSchema());
  std::vector<inputProblem> found;
  if (const std::optional<failure> always = relalgError(query, expression, shapes, found))
    throw relalgsReport(query, expression, tables, warns, *always);
  return found;
}

// Loads the input, translates the query, and writes the script. Raises
// failure for the first error, in relalg's order: loading, the query as
// relalg evaluates it, then what keeps the tables or the query out of SQL.
// The query is evaluated over its rows only when a check fails: one that
// passes them all is one relalg evaluates without error, and translating
// it needs only the tables' names and columns.
void translateInput(std::string contents, const dialect& d, std::ostream& out, warnings& warns) {
  catalog tables;
  const std::string query = loadInput(contents, tables, warns);
  warns.finish();
  const std::optional<failure> tablesFailure = tableProblem(tables, d, contents);
  const failure noExpression = emptyQuery(query, contents);
  std::string().swap(contents);

  const tree queryTree(query, '(', ')', ',');
  const node* expression = queryTree.root().child(0);
  if (expression == nullptr) throw noExpression;
  warnAboutQuery(query, unreadParts(query, queryTree.root(), tables), "unread part", warns);
  std::vector<inputProblem> found = rejectWhateverTheRows(query, *expression, tables, warns);
  // Whether a select has rows to evaluate its condition for changes what
  // a warning says, so a query with warnings is evaluated over its rows.
  if (!found.empty()) {
    found.clear();
    if (const std::optional<failure> f = relalgError(query, *expression, tables, found)) {
      warnAboutQuery(query, found, "query", warns);
      throw *f;
    }
  }

  const sqlNames names(tables);
  std::string statement;
  try {
    statement = translate(*expression, tables, names, d);
  } catch (const parser::EInput& e) {
    std::vector<inputProblem> overRows;
    if (const std::optional<failure> relalgs = relalgError(query, *expression, tables, overRows)) {
      warnAboutQuery(query, overRows, "query", warns);
      throw *relalgs;
    }
    warnAboutQuery(query, found, "query", warns);
    if (tablesFailure) throw *tablesFailure;
    throw queryFailure(query, e);
  }
  warnAboutQuery(query, found, "query", warns);
  if (tablesFailure) throw *tablesFailure;
  // A write that fails leaves its reason in errno, which nothing after
  // this point sets otherwise.
  errno = 0;
  writeTables(out, tables, names, d);
  out << statement;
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
  std::string contents;
  if (const int status = readInput(o.input, contents, err); status != 0) return status;
  const diagnosticStyle style{err, o.input};
  warnings warns(style);
  const int status = reportingFailures(style, warns, [&] {
    translateInput(std::move(contents), *o.chosen, out, warns);
    return 0;
  });
  if (status != 0) return status;
  if (!out.flush()) {
    err << "relalg: standard output: " << (errno != 0 ? std::strerror(errno) : "write error")
        << std::endl;
    return 1;
  }
  return 0;
}

// Every end-to-end case and example, and every case of tests/sql/cases,
// translated by relalg-sql for each engine and run there: where relalg
// writes a result, the engine's shell must print exactly its rows; where
// relalg fails, relalg-sql must fail with relalg's message and status; and
// where relalg-sql refuses what relalg runs, it must say what
// tests/sql/refused.txt or the case's DIALECT.stderr says. See
// tests/sql/README.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../case_folder.h"
#include "../whole_run.h"
#include "engines.h"
#include "relalg_result.h"

namespace fs = std::filesystem;

namespace {

// The input a case's run reads: the first of its arguments.
std::optional<std::string> inputOf(const caseFolder& c) {
  const std::vector<std::string> args = c.args("input.txt output.txt");
  if (args.empty()) return std::nullopt;
  return args.front();
}

// Case folders by their path from the source directory; those whose run
// reads no input have nothing to translate.
std::vector<std::string> translatedCases() {
  std::vector<std::string> names;
  for (const std::string& name : caseNames({"tests/cases", "examples", "tests/sql/cases"}))
    if (inputOf(caseFolder(name))) names.push_back(name);
  return names;
}

// tests/sql/refused.txt: per case and dialect option, the message.
std::map<std::pair<std::string, std::string>, std::string> refusals() {
  std::map<std::pair<std::string, std::string>, std::string> found;
  std::istringstream text(readText(sourceDir() / "tests/sql/refused.txt").value_or(""));
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    std::string option;
    fields >> name >> option;
    std::string message;
    std::getline(fields >> std::ws, message);
    for (const dialect* d : dialects())
      if (option == "all" || option == d->option) found[{name, d->option}] = message + "\n";
  }
  return found;
}

// What relalg-sql writes to standard error for a case it refuses: the
// message line of refused.txt, or the whole text of the case's file.
std::optional<std::string> expectedRefusal(const std::string& name, const dialect& d) {
  static const auto table = refusals();
  const auto listed = table.find({name, d.option});
  if (listed != table.end()) return listed->second;
  return caseFolder(name).file(std::string(d.option) + ".stderr");
}

void checkCase(const dialect& d, const std::string& name, bool csv) {
  const caseFolder c(name);
  const fs::path dir = scratch() / testName(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (const auto input = c.input()) std::ofstream(dir / "input.txt", std::ios::binary) << *input;
  std::ofstream(dir / "output.txt", std::ios::binary)
      << c.file("output-before.txt").value_or(untouchedOutput);
  const std::string input = *inputOf(c);

  const std::optional<std::string> refusal = expectedRefusal(name, d);
  const relalgOutcome relalg = relalgOn(dir, input);
  if (!refusal && relalg.status == 0) {
    expectRelalgsRows(d, dir, input, name, csv);
    return;
  }
  std::vector<std::string> args = dialectArguments(d);
  if (csv) args.insert(args.end(), {"--csv", awkwardFolder(d)});
  args.push_back(input);
  const programRun sql = runRelalgSql(dir, args);
  EXPECT_EQ(sql.out, "");
  // Nothing is written where no script is.
  EXPECT_FALSE(fs::exists(dir / awkwardFolder(d))) << name;
  if (!refusal) {
    EXPECT_EQ(sql.status, relalg.status);
    EXPECT_EQ(sql.err, relalg.err);
    return;
  }
  EXPECT_EQ(relalg.status, 0) << "relalg rejects the case itself";
  EXPECT_EQ(sql.status, 2);
  // Every refusal shows its line with a caret, so an expectation of one
  // line is the message line alone.
  if (refusal->find('\n') + 1 < refusal->size()) {
    EXPECT_EQ(sql.err, *refusal);
  } else {
    EXPECT_EQ(sql.err.substr(0, sql.err.find('\n') + 1), *refusal);
    EXPECT_NE(sql.err.find('^', refusal->size()), std::string::npos) << sql.err;
  }
}

struct param {
  const dialect* d;
  std::string name;
  bool csv;
};

void PrintTo(const param& p, std::ostream* out) {
  *out << p.d->option << " " << p.name << (p.csv ? " with --csv" : "");
}

class Cases : public testing::TestWithParam<param> {};

TEST_P(Cases, GiveRelalgsRowsOrMessage) {
  checkCase(*GetParam().d, GetParam().name, GetParam().csv);
}

// Each case with the rows in the script, then in CSV files.
std::vector<param> casesFor(const dialect& d) {
  std::vector<param> all;
  for (const std::string& name : translatedCases())
    for (const bool csv : {false, true}) all.push_back({&d, name, csv});
  return all;
}

std::string paramName(const testing::TestParamInfo<param>& info) {
  return testName(info.param.name) + (info.param.csv ? "_csv" : "");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Cases, testing::ValuesIn(casesFor(sqliteDialect)), paramName);
// The cases run in the test server's database that takes any byte, so
// that their texts beyond UTF-8 are checked on the engine too.
INSTANTIATE_TEST_SUITE_P(Postgres, Cases, testing::ValuesIn(casesFor(postgresAnyByteDialect)),
                         paramName);
INSTANTIATE_TEST_SUITE_P(Duckdb, Cases, testing::ValuesIn(casesFor(duckdbDialect)), paramName);

}  // namespace

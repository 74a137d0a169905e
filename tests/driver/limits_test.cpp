// Deep nesting and long lines: every run fits in the stack a program gets
// by default, and a line of megabytes is ordinary data.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../whole_run.h"
#include "parser/parser.h"

namespace {

struct outcome {
  int status;
  std::string err;
  std::string output;
};

// A run over `input`, its output file absent before it.
outcome runOver(const std::string& input) {
  runSetup setup;
  setup.input = input;
  setup.outputBefore.reset();
  const runOutcome o = runWhole(setup);
  return {o.status, o.err, o.output.value_or("")};
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string table = "\n\nt(a int)\n1\n2\n";
const std::string result = "t(a int)\n1\n\n";

TEST(Depth, TenThousandSelectsEvaluate) {
  const std::size_t n = 10000;
  const outcome o = runOver(repeat("select(", n) + "t" + repeat(",EQ(a,1))", n) + table);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(endsWith(o.output, result));
}

TEST(Depth, TenThousandNotsEvaluate) {
  const std::size_t n = 10000;  // an even count: the condition is EQ(a,1)
  const outcome o =
      runOver("select(t," + repeat("NOT(", n) + "EQ(a,1)" + repeat(")", n) + ")" + table);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(endsWith(o.output, result));
}

TEST(Depth, TheLimitCountsOperatorsNotTheTableBelowThem) {
  const std::size_t n = parser::maxNesting;
  const outcome within = runOver(repeat("project(", n) + "t" + repeat(",a)", n) + table);
  EXPECT_EQ(within.status, 0) << within.err;
  EXPECT_TRUE(endsWith(within.output, "t(a int)\n1\n2\n\n"));
  const outcome beyond = runOver(repeat("project(", n + 1) + "t" + repeat(",a)", n + 1) + table);
  EXPECT_EQ(beyond.status, 2);
  EXPECT_NE(beyond.err.find("the query is nested too deeply"), std::string::npos) << beyond.err;
}

TEST(Depth, MillionLevelsAreRejected) {
  const std::size_t n = 1000000;
  const outcome o = runOver(repeat("select(", n) + "t" + repeat(",EQ(a,1))", n) + table);
  EXPECT_EQ(o.status, 2);
  // "select(" is 7 bytes: the first select beyond the limit starts there.
  const std::string column = std::to_string(7 * parser::maxNesting + 1);
  EXPECT_NE(o.err.find(":1:" + column + ": the query is nested too deeply\n"), std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find("relalg: "), 0U);
  const std::string tables = "t(a int)\n1\n2\n\n";
  EXPECT_TRUE(endsWith(o.output, tables));
}

TEST(Depth, MillionLevelHeaderAndRowLinesAreReadAndReleased) {
  const std::string deep(1000000, '(');
  const outcome o = runOver("t\n\nt(a char)\n" + deep + "\n\n" + deep + "\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // The row line is one item with an empty text; the header names a table
  // with an empty name and one column whose name and type word are empty.
  EXPECT_EQ(o.output, "t\n\n( )\n\nt(a char)\n\n\nt(a char)\n\n\n");
}

}  // namespace

namespace {

TEST(Size, LinesOfMegabytesAreOrdinaryData) {
  const std::string big(6 << 20, 'x');
  const std::string query = "select(t,EQ(a,'" + big + "'))";
  const outcome o = runOver(query + "\n\nt(a char)\n'" + big + "'\nsmall\n");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string row = "'" + big + "'\n";
  EXPECT_TRUE(o.output == query + "\n\nt(a char)\n" + row + "small\n\nt(a char)\n" + row + "\n");
}

}  // namespace

namespace {

// Operators over tables large enough for many-level row sets, checked
// against sets of pairs; under the sanitizers this also shows that no row a
// set has let go of is read again.
TEST(Size, OperatorsOverLargeTablesMatchAModel) {
  using pair = std::pair<int, std::string>;
  std::mt19937 random(11);
  auto makeTable = [&random](const std::string& name, std::set<pair>& model) {
    std::string block = name + "(a int, b char)\n";
    for (int i = 0; i < 20000; ++i) {
      const int a = static_cast<int>(random() % 30000) - 5000;
      std::string b = "v";
      b += std::to_string(a % 7);
      model.insert({a, b});
      block += std::to_string(a) + "," + b + "\n";
    }
    return block;
  };
  std::set<pair> p;
  std::set<pair> q;
  std::string tables = "\n";
  tables += makeTable("p", p);
  tables += '\n';
  tables += makeTable("q", q);
  auto text = [](const std::string& name, const std::set<pair>& rows) {
    std::string out = name + "(a int, b char)\n";
    for (const auto& [a, b] : rows) out += std::to_string(a) + "," + b + "\n";
    return out + "\n";
  };

  std::set<pair> both = p;
  both.insert(q.begin(), q.end());
  std::set<pair> onlyP;
  std::set<pair> common;
  std::set<pair> large;
  for (const pair& row : p) {
    (q.contains(row) ? common : onlyP).insert(row);
    if (row.first > 15000) large.insert(row);
  }
  const std::vector<std::pair<std::string, std::string>> queries = {
      {"union(p,q)", text("p", both)},
      {"minus(p,q)", text("p", onlyP)},
      {"minus(p,minus(p,q))", text("p", common)},
      {"select(p,GT(a,15000))", text("p", large)},
  };
  for (const auto& [query, expected] : queries) {
    std::string input = query;
    input += '\n';
    input += tables;
    const outcome o = runOver(input);
    EXPECT_EQ(o.status, 0) << query << ": " << o.err;
    EXPECT_TRUE(endsWith(o.output, expected)) << query;
  }
}

}  // namespace

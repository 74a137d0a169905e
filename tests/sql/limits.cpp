// Queries and tables at the limits relalg-sql takes for each engine: the
// engine runs each and prints relalg's rows. One step beyond a limit is
// refused (see rejections.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines.h"

namespace fs = std::filesystem;

namespace {

const std::string tables =
    "\n\nt(id int, name char)\n1,a\n2,'b'\n3,ab\n-2147483648,B\n\nu(id int, name char)\n2,'b'\n"
    "4,x\n\no(k int)\n7\n";

// `n` operators `open` ... `close` nested around `inner`.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   std::size_t n) {
  return repeat(open, n) + inner + repeat(close, n);
}

std::string productOfItself(const std::string& query) {
  return "product(" + query + "," + query + ")";
}

// A condition of `words` condition words along one path, the words taken
// in turn from `pattern`; an AND or OR has a comparison on its left and
// the rest of the path on its right, where SQL needs the most brackets.
std::string deepCondition(std::size_t words, const std::vector<std::string>& pattern) {
  const std::vector<std::string> comparisons = {"LT(name,'b')", "GTE(id,2)", "NEQ(name,'b')",
                                                "EQ(id,-2147483648)"};
  std::string open;
  std::string close;
  for (std::size_t i = 0; i + 1 < words; ++i) {
    const std::string& word = pattern[i % pattern.size()];
    open += word + "(";
    if (word != "NOT") open += comparisons[i % comparisons.size()] + ",";
    close += ")";
  }
  return open + "GT(name,'a')" + close;
}

class Limits : public testing::TestWithParam<const dialect*> {
 protected:
  static void expectRows(const std::string& what, const std::string& input) {
    static int count = 0;
    const fs::path dir = scratch() / ("limit-" + std::to_string(++count));
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt", std::ios::binary) << input;
    expectRelalgsRows(*GetParam(), dir, "input.txt", what);
  }
  static std::size_t operators() { return GetParam()->maxOperators; }
  static std::size_t words() { return GetParam()->maxConditionWords; }
};

TEST_P(Limits, EveryOperatorNestsToTheLimit) {
  const std::size_t n = operators();
  expectRows("selects", nested("select(", "t", ",GT(id,0))", n) + tables);
  expectRows("projects", nested("project(", "t", ",id,name)", n) + tables);
  // A product of tables of one row, as nothing else stays small.
  expectRows("products on the left", nested("product(", "t", ",o)", n) + tables);
  expectRows("products on the right", nested("product(o,", "t", ")", n) + tables);
  expectRows("unions", nested("union(", "t", ",u)", n) + tables);
  expectRows("minuses", nested("minus(t,", "u", ")", n) + tables);
  expectRows("renames", nested("rename(", "t", ",r(a,b))", n) + tables);
  const std::string all = "select(project(product(union(minus(rename(";
  expectRows("all six in turn",
             nested(all, "t", ",r(a,b)),u),u),o),a,b),GT(a,1))", n / 6) + tables);
}

TEST_P(Limits, ProductsOfMoreTablesThanSqliteJoins) {
  std::string balanced = "t";
  for (int i = 0; i < 7; ++i) balanced = productOfItself(balanced);
  const std::string one = "\n\nt(id int)\n1\n";
  expectRows("128 tables in a balanced product", "select(" + balanced + ",EQ(id,1))" + one);
  expectRows("70 tables in a chain", nested("product(", "t", ",t)", 69) + one);
}

TEST_P(Limits, ConditionsNestToTheLimitInEveryShape) {
  for (const std::vector<std::string>& pattern : std::vector<std::vector<std::string>>{
           {"NOT"}, {"AND", "OR"}, {"NOT", "AND", "OR"}, {"OR", "NOT", "AND", "NOT"}}) {
    // The engines merge the conditions of nested selects into one.
    const std::string deepest = "select(t," + deepCondition(words(), pattern) + ")";
    const std::size_t n = operators() - 1;
    expectRows(pattern[0] + "... at the limit", deepest + tables);
    expectRows(pattern[0] + "... in the innermost select",
               nested("select(", deepest, ",GT(id,0))", n) + tables);
    expectRows(pattern[0] + "... in the outermost select",
               "select(" + nested("select(", "t", ",GT(id,0))", n) + "," +
                   deepCondition(words(), pattern) + ")" + tables);
  }
}

TEST_P(Limits, TablesAsWideAsTheEngineTakes) {
  const std::size_t n = GetParam()->maxColumns;
  std::string header = "w(";
  std::string row;
  for (std::size_t i = 1; i <= n; ++i) {
    header += i > 1 ? ", c" : "c";
    header += std::to_string(i);
    header += i % 2 == 0 ? " int" : " char";
    if (i > 1) row += ',';
    row += std::to_string(i);
  }
  const std::string input = "select(w,EQ(c" + std::to_string(n) + "," + std::to_string(n) +
                            "))\n\n" + header + ")\n" + row + "\n" + row + "0\n";
  expectRows("the widest table", input);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Limits, testing::Values(&sqliteDialect));
INSTANTIATE_TEST_SUITE_P(Postgres, Limits, testing::Values(&postgresDialect));
INSTANTIATE_TEST_SUITE_P(Duckdb, Limits, testing::Values(&duckdbDialect));

}  // namespace

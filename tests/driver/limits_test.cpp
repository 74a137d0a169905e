// Deep nesting and long lines: every run fits in the stack a program gets
// by default, and a line of megabytes is ordinary data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/run.h"
#include "stack.h"

namespace fs = std::filesystem;

namespace {

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct outcome {
  int status;
  std::string err;
  std::string output;
};

outcome runOn(const std::string& input) {
  // Tests may run in parallel processes: each gets a directory of its own.
  const fs::path dir = fs::temp_directory_path() /
                       ("relalg-limits-" +
                        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::create_directories(dir);
  const std::string in = (dir / "input.txt").string();
  const std::string out = (dir / "output.txt").string();
  std::ofstream(in, std::ios::binary) << input;
  fs::remove(out);
  outcome o{-1, "", ""};
  std::ostringstream err;
  onProgramStack([&] { o.status = run({in, out}, err); });
  o.err = err.str();
  std::ifstream written(out, std::ios::binary);
  std::ostringstream text;
  text << written.rdbuf();
  o.output = text.str();
  fs::remove_all(dir);
  return o;
}

const std::string table = "\n\nt(a int)\n1\n2\n";
const std::string result = "t(a int)\n1\n\n";

TEST(Depth, TenThousandSelectsEvaluate) {
  const std::size_t n = 10000;
  const outcome o = runOn(repeat("select(", n) + "t" + repeat(",EQ(a,1))", n) + table);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.output.size() > result.size() &&
              o.output.compare(o.output.size() - result.size(), result.size(), result) == 0);
}

TEST(Depth, TenThousandNotsEvaluate) {
  const std::size_t n = 10000;  // an even count: the condition is EQ(a,1)
  const outcome o =
      runOn("select(t," + repeat("NOT(", n) + "EQ(a,1)" + repeat(")", n) + ")" + table);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.output.size() > result.size() &&
              o.output.compare(o.output.size() - result.size(), result.size(), result) == 0);
}

TEST(Depth, MillionLevelsAreRejected) {
  const std::size_t n = 1000000;
  const outcome o = runOn(repeat("select(", n) + "t" + repeat(",EQ(a,1))", n) + table);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find(":1:84001: the query is nested too deeply\n"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("relalg: "), 0U);
  const std::string tables = "t(a int)\n1\n2\n\n";
  EXPECT_EQ(o.output.substr(o.output.size() - tables.size()), tables);
}

TEST(Depth, MillionLevelHeaderAndRowLinesAreReadAndReleased) {
  const std::string deep(1000000, '(');
  const outcome o = runOn("t\n\nt(a char)\n" + deep + "\n\n" + deep + "\n");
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
  const outcome o = runOn(query + "\n\nt(a char)\n'" + big + "'\nsmall\n");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string row = "'" + big + "'\n";
  EXPECT_TRUE(o.output == query + "\n\nt(a char)\n" + row + "small\n\nt(a char)\n" + row + "\n");
}

}  // namespace

// Deep queries: relalg-explain evaluates them within the stack a program
// gets, and draws them with lines whose width does not grow with the depth.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explain/explain.h"
#include "explain/levels.h"
#include "parser/parser.h"
#include "tests/driver/stack.h"
#include "tests/files.h"

namespace fs = std::filesystem;

namespace {

struct outcome {
  int status;
  std::string out;
  std::string err;
};

outcome explain(const std::string& input, const std::vector<std::string>& options) {
  const fs::path path =
      fs::temp_directory_path() /
      ("relalg-explain-deep-" + std::to_string(getpid()) + "-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
  std::ofstream(path, std::ios::binary) << input;
  std::vector<std::string> args = options;
  args.push_back(path.string());
  std::ostringstream out;
  std::ostringstream err;
  outcome o{-1, "", ""};
  onProgramStack([&] { o.status = explainRun(args, out, err); });
  fs::remove(path);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// The widest line of the drawing, the query line above it left out, in
// characters.
std::size_t widestDrawn(const std::string& drawing) {
  std::size_t widest = 0;
  const std::vector<std::string> lines = linesOf(drawing);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    widest = std::max<std::size_t>(widest, std::count_if(line.begin(), line.end(), [](char c) {
                                     return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
                                   }));
  }
  return widest;
}

// The first line of `drawing` that holds `part`, empty when none does.
std::string lineWith(const std::string& drawing, const std::string& part) {
  for (const std::string& line : linesOf(drawing))
    if (line.find(part) != std::string::npos) return line;
  return {};
}

// Every shown level costs a guide of three characters; the label and the
// state that follow are short here.
constexpr std::size_t widthBound = 3 * (levels::top + levels::bottom + 2 * levels::around + 4) + 60;

const std::string table = "\n\nt(a int)\n1\n2\n";

TEST(DeepQueries, TenThousandSelectsAreDrawnWithBoundedLines) {
  const std::size_t n = 10000;
  const outcome o = explain(repeat("select(", n) + "t" + repeat(",EQ(a,1))", n) + table, {});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_LE(widestDrawn(o.out), widthBound);
  // The top and bottom levels of selects and of their conditions, and two
  // lines for the elided runs.
  EXPECT_LT(linesOf(o.out).size(), std::size_t{100});
  EXPECT_NE(o.out.find("nodes not shown"), std::string::npos);
  EXPECT_NE(o.out.find("t  2 rows  t(a int)"), std::string::npos);
}

TEST(DeepQueries, TheDeepestQueryRelalgEvaluatesFitsTheStack) {
  const std::size_t n = parser::maxNesting;
  const outcome o =
      explain(repeat("project(", n) + "t" + repeat(",a)", n) + table, {"--rows", "all"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_LE(widestDrawn(o.out), widthBound);
  const std::vector<std::string> lines = linesOf(o.out);
  ASSERT_GE(lines.size(), std::size_t{5});
  EXPECT_EQ(lines[2], "\u2502   t(a int)");
  EXPECT_EQ(lines[3], "\u2502   1");
  EXPECT_EQ(lines[4], "\u2502   2");
}

TEST(DeepQueries, TheDeepestConditionRelalgEvaluatesFitsTheStack) {
  // The select and the comparison count too.
  const std::size_t n = parser::maxNesting - 2;
  const outcome o =
      explain("select(t," + repeat("NOT(", n) + "EQ(a,1)" + repeat(")", n) + ")" + table, {});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_LE(widestDrawn(o.out), widthBound);
  EXPECT_TRUE(lineWith(o.out, "EQ(a,1)").ends_with("  held for 1 of 2 rows")) << o.out;
}

TEST(DeepQueries, AnErrorDeepInsideIsDrawnWithTheLevelsAroundIt) {
  const std::size_t n = 5000;
  // The condition of the innermost select fails; thousands of levels lie
  // between it and either end of the drawing.
  const std::string query = repeat("select(", n) + "select(t,EQ(a,'x'))" + repeat(",EQ(a,1))", n);
  const outcome o = explain(query + table, {"--ascii"});
  EXPECT_EQ(o.status, 2);
  ASSERT_FALSE(o.err.empty());
  EXPECT_TRUE(
      linesOf(o.err)[0].ends_with(": an int value was compared with a char value in EQ(a,'x')"))
      << o.err;
  EXPECT_LE(widestDrawn(o.out), widthBound);
  EXPECT_TRUE(lineWith(o.out, "`- EQ(a,'x')").ends_with("  FAILED")) << o.out;
  EXPECT_TRUE(lineWith(o.out, "`- EQ(a,1)").ends_with("  not evaluated")) << o.out;
  EXPECT_TRUE(lineWith(o.out, "|- t ").ends_with("  2 rows  t(a int)")) << o.out;
}

TEST(DeepQueries, TooDeepIsRelalgsErrorAtTheFirstLevelBeyond) {
  const std::size_t n = parser::maxNesting + 1;
  const outcome o = explain(repeat("select(", n) + "t" + repeat(",EQ(a,1))", n) + table, {});
  EXPECT_EQ(o.status, 2);
  const std::string column = std::to_string(7 * parser::maxNesting + 1);
  EXPECT_TRUE(o.err.starts_with("relalg: ")) << o.err;
  ASSERT_FALSE(o.err.empty());
  EXPECT_TRUE(linesOf(o.err)[0].ends_with(":1:" + column + ": the query is nested too deeply"))
      << o.err;
  EXPECT_TRUE(lineWith(o.out, "select  FAILED").ends_with("\u2500 select  FAILED")) << o.out;
  EXPECT_LE(widestDrawn(o.out), widthBound);
}

TEST(DeepQueries, AMillionLevelsAreRejectedAndDrawnInBoundedLines) {
  const std::size_t n = 1000000;
  const outcome o = explain(repeat("select(", n) + "t" + repeat(",EQ(a,1))", n) + table, {});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find(": the query is nested too deeply\n"), std::string::npos) << o.err;
  EXPECT_LE(widestDrawn(o.out), widthBound);
  EXPECT_LT(linesOf(o.out).size(), std::size_t{200});
}

}  // namespace

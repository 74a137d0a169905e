// relalg-explain shows every step of a join over two 100,000-row tables,
// the product of 10^10 rows among them, without making the product: its
// count, its first rows and the count of each condition node.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explain/explain.h"
#include "tests/driver/stack.h"
#include "tests/files.h"
#include "tests/whole_run.h"

namespace {

TEST(ExplainCounted, AProductTooLargeToMakeIsCountedWithItsFirstRows) {
  const scratchFolder dir("counted");
  const std::string input = (dir.path() / "input.txt").string();
  {
    std::ofstream out(input, std::ios::binary);
    out << "project(select(product(r,s),AND(EQ(a,c),GT(a,99990))),b,d)\n\nr(a int, b char)\n";
    for (int i = 0; i < 100000; ++i) out << i << ",'x" << i << "'\n";
    out << "\ns(c int, d char)\n";
    for (int i = 0; i < 100000; ++i) out << i << ",'y" << i << "'\n";
  }
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  onProgramStack([&] { status = explainRun({"--rows", "2", input}, out, err); });
  ASSERT_EQ(status, 0) << err.str();
  const std::vector<std::string> lines = linesOf(out.str());
  const auto has = [&](const std::string& text) {
    return std::ranges::any_of(
        lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("product         10000000000 rows  r*s(a int, b char, c int, d char)"))
      << out.str();
  // The product's first rows, in its order: the first row of r with each
  // row of s.
  EXPECT_TRUE(has("0,'x0',0,'y0'")) << out.str();
  EXPECT_TRUE(has("0,'x0',1,'y1'")) << out.str();
  EXPECT_TRUE(has("... and 9999999998 more")) << out.str();
  EXPECT_TRUE(has("held for 9 of 10000000000 rows")) << out.str();
  EXPECT_TRUE(has("held for 100000 of 10000000000 rows")) << out.str();
  EXPECT_TRUE(has("held for 900000 of 10000000000 rows")) << out.str();

  std::ostringstream json;
  onProgramStack([&] { status = explainRun({"--json", input}, json, err); });
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_NE(json.str().find(R"("rows":10000000000)"), std::string::npos);
}

}  // namespace

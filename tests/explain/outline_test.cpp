#include "explain/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relalg/tree.h"

namespace {

// The drawing's lines, one per drawn node: its depth, label and whether it
// is ignored, or "?" for a node whose role the walk got wrong.
std::vector<std::string> walked(const std::string& query) {
  const tree t(query, '(', ')', ',');
  std::vector<std::string> lines;
  outline::walk(*t.root().child(0), [&](const drawnNode& d) {
    std::string line =
        std::to_string(d.depth) + (d.last ? " last " : " ") + outline::label(*d.at, d.kind);
    if (d.kind == role::ignored) line += " (ignored)";
    if (d.kind == role::part) line += " ?";
    lines.push_back(line);
  });
  return lines;
}

struct outlineCase {
  std::string query;
  std::vector<std::string> lines;
};

class Outline : public testing::TestWithParam<outlineCase> {};

TEST_P(Outline, DrawsEachNodeAsEvaluationReadsIt) {
  const outlineCase& c = GetParam();
  EXPECT_EQ(walked(c.query), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, Outline,
    testing::Values(
        outlineCase{"emp", {"0 last emp"}},
        outlineCase{"select(emp,AND(EQ(a,1),NOT(LT(b,'x'))))",
                    {"0 last select", "1 emp", "1 last AND", "2 EQ(a,1)", "2 last NOT",
                     "3 last LT(b,'x')"}},
        // Column names and the new name are on their operator's line.
        outlineCase{"project(rename(t,u(x,y)),x,y)",
                    {"0 last project x, y", "1 last rename to u(x, y)", "2 last t"}},
        outlineCase{"project(t)", {"0 last project", "1 last t"}},
        outlineCase{
            "union(minus(a,b),product(c,d))",
            {"0 last union", "1 minus", "2 a", "2 last b", "1 last product", "2 c", "2 last d"}},
        // Operands beyond those read are drawn, and not looked into.
        outlineCase{"rename(t,u,v(w))", {"0 last rename to u", "1 t", "1 last v(...) (ignored)"}},
        outlineCase{
            "select(t,EQ(a,1,2),x)",
            {"0 last select", "1 t", "1 EQ(a,1)", "2 last 2 (ignored)", "1 last x (ignored)"}},
        outlineCase{"t(a,b)", {"0 last t", "1 a (ignored)", "1 last b (ignored)"}},
        // Words evaluation does not know are drawn as it reads them: an
        // unknown condition word as a comparison, an unknown operator as a
        // table name.
        outlineCase{"select(t,Xor(EQ(a,1),x))", {"0 last select", "1 t", "1 last Xor(EQ,x)"}},
        outlineCase{"select(t,EQ(a))", {"0 last select", "1 t", "1 last EQ(a)"}},
        outlineCase{"Select(t)", {"0 last Select", "1 last t (ignored)"}}));

TEST(Outline, LongListsOnALineAreCut) {
  std::string query = "project(t";
  for (int i = 0; i < 20; ++i) query += ",c" + std::to_string(i);
  const std::vector<std::string> lines = walked(query + ")");
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0],
            "0 last project c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, ... (20 items)");
}

}  // namespace

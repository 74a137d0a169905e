// A plan bound over one catalog reads another of the same shape as
// binding over it would: same names and columns, other rows.
#include <gtest/gtest.h>

#include <string>

#include "relalg/core.h"
#include "relalg/relation.h"

namespace {

// An input of the table blocks `tables`.
struct loaded {
  explicit loaded(const std::string& tables) {
    relalg::load("q\n\n" + tables, "input.txt", in);
    EXPECT_FALSE(in.failure);
  }
  relalg::input in;
};

TEST(PlanReuse, APlanPointedAtTablesOfTheSameShapeGivesTheirResult) {
  const relalg::query q("project(select(product(r,s),EQ(a,c)),b,d)");
  const loaded first("r(a int, b char)\n1,'x'\n2,'y'\n\ns(c int, d char)\n1,'z'\n");
  const loaded second("r(a int, b char)\n2,'y'\n3,'w'\n\ns(c int, d char)\n2,'v'\n3,'u'\n");
  relalg::plan p = relalg::bind(q, first.in.tables);
  const relalg::catalogShape shape = relalg::shapeOf(first.in.tables);
  ASSERT_TRUE(relalg::hasShape(second.in.tables, shape));
  relalg::pointAt(p, second.in.tables);
  const relalg::ownedView reused = relalg::resultOf(p, second.in.tables);
  const relalg::ownedView fresh = relalg::resultOf(q, second.in.tables);
  EXPECT_TRUE(relalg::sameRows(relalg::relation(*reused), relalg::relation(*fresh)));
  EXPECT_EQ(relalg::relation(*reused).size(), 2U);
}

TEST(PlanReuse, AnotherNameTypeOrTableIsAnotherShape) {
  const relalg::catalogShape shape = relalg::shapeOf(loaded("r(a int, b char)\n1,'x'\n").in.tables);
  for (const char* other :
       {"r(a int, c char)\n1,'x'\n", "r(a int, b int)\n1,2\n",
        "r(a int, b char)\n1,'x'\n\ns(c int)\n1\n", "q(a int, b char)\n1,'x'\n"}) {
    EXPECT_FALSE(relalg::hasShape(loaded(other).in.tables, shape)) << other;
  }
  EXPECT_TRUE(relalg::hasShape(loaded("r(a int, b char)\n").in.tables, shape));
}

}  // namespace

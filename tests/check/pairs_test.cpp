// Classic wrong queries beside the right ones, on small tables: the verdict
// and the size of the smallest counterexample, each size checked against a
// search over every subset of the rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/report.h"
#include "tests/check/checking.h"

namespace {

const std::string company =
    "emp(id int, name char, dept int)\n"
    "1,'ann',10\n"
    "2,'bob',20\n"
    "3,'cho',10\n"
    "\n"
    "dept(no int, title char)\n"
    "10,'sales'\n"
    "20,'it'\n";

const std::string sets =
    "a(x int)\n"
    "1\n"
    "2\n"
    "3\n"
    "\n"
    "b(x int)\n"
    "2\n"
    "4\n";

const std::string school =
    "enrolled(sid int, course char)\n"
    "1,'DB'\n"
    "1,'AI'\n"
    "2,'AI'\n"
    "3,'DB'\n"
    "\n"
    "course(course char)\n"
    "'DB'\n"
    "'AI'\n";

struct pair {
  const char* name;
  std::string wrong;
  std::string right;
  const std::string* tables;
  // The fewest given rows on which the two differ.
  std::size_t smallest;
};

// Who takes every course: the students of enrolled less those missing a
// course.
const std::string division =
    "minus(project(enrolled,sid),project(minus(product(project(enrolled,sid),course),enrolled),"
    "sid))";

const std::vector<pair> pairs = {
    {"MissingJoinCondition", "project(product(emp,dept),name,title)",
     "project(select(product(emp,dept),EQ(dept,no)),name,title)", &company, 2},
    {"GreaterForAtLeast", "select(emp,GT(dept,20))", "select(emp,GTE(dept,20))", &company, 1},
    {"UnionForMinus", "union(a,b)", "minus(a,b)", &sets, 1},
    {"MinusOperandsSwapped", "minus(b,a)", "minus(a,b)", &sets, 1},
    {"ProjectKeepsADuplicateMakingColumn",
     "project(minus(enrolled,select(enrolled,EQ(course,'DB'))),sid)",
     "minus(project(enrolled,sid),project(select(enrolled,EQ(course,'DB')),sid))", &school, 2},
    {"DivisionWithItsInnerMinusSwapped",
     "minus(project(enrolled,sid),project(minus(enrolled,product(project(enrolled,sid),course)),"
     "sid))",
     division, &school, 1},
    {"SelfProductWithoutRename", "select(product(emp,emp),AND(EQ(dept,dept),NEQ(id,id)))",
     "select(product(emp,rename(emp,e(id2,name2,dept2))),AND(EQ(dept,dept2),NEQ(id,id2)))",
     &company, 2},
};

void PrintTo(const pair& p, std::ostream* os) { *os << p.name; }

class WrongRightPairs : public testing::TestWithParam<pair> {};

TEST_P(WrongRightPairs, DifferOnTheSmallestCounterexampleThatEverySubsetAgreesWith) {
  const pair& p = GetParam();
  loadedInput in(inputOf(p.wrong, *p.tables));
  ASSERT_NE(in.yours, nullptr) << in.loadError;
  const query right(p.right, "reference");

  const contrast whole = compareOn(*in.yours, right, in.db, in.db.everything(), false, 5);
  ASSERT_TRUE(whole.sameColumns);
  ASSERT_TRUE(whole.differ);
  const reduced found = searchGiven(in.db, *in.yours, right, whole.witness);
  EXPECT_TRUE(found.smallest);
  EXPECT_EQ(sizeOf(found.rows), p.smallest);
  EXPECT_EQ(smallestByBruteForce(in.db, differsOn(in.db, *in.yours, right)), p.smallest);
  EXPECT_TRUE(differOn(*in.yours, right, in.db, found.rows));

  const scratchFile input(std::string(p.name) + ".txt", inputOf(p.wrong, *p.tables));
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(checkRun({"--expect", p.right, input.path().string()}, out, err), 3);
  // relalg's own warnings, as relalg writes them.
  EXPECT_EQ(err.str(), relalgWarnings(inputOf(p.wrong, *p.tables), input.path().string()));
  const std::string report = out.str();
  const std::string toward =
      "Smallest counterexample on which yours has a row the reference lacks: ";
  if (const std::size_t at = report.find(toward); at != std::string::npos) {
    // The smallest set differs the other way: the report shows the
    // fewest rows on which yours has a row the reference lacks, as the
    // given tables do, and says how few differ the other way.
    const std::size_t rows = std::stoul(report.substr(at + toward.size()));
    EXPECT_EQ(
        smallestByBruteForce(
            in.db, [&](const choice& c) { return aloneOn(*in.yours, right, in.db, c, true); }),
        rows);
    EXPECT_NE(report.find(std::to_string(p.smallest) +
                          (p.smallest == 1 ? " row differs" : " rows differ") + " the other way"),
              std::string::npos)
        << report;
  } else {
    EXPECT_NE(report.find("Smallest counterexample: " + std::to_string(p.smallest) +
                          (p.smallest == 1 ? " row" : " rows") + " of the given tables"),
              std::string::npos)
        << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Check, WrongRightPairs, testing::ValuesIn(pairs),
                         [](const auto& param) { return std::string(param.param.name); });

// Wrong queries that give the right rows on the given tables: only a
// generated database shows them wrong.
struct hidden {
  const char* name;
  std::string wrong;
  std::string right;
  std::string tables;
  std::size_t smallest;
  // Whether some of the given rows show the fault, which a minus hid.
  bool givenRows = false;
};

const std::vector<hidden> hiddenFaults = {
    {"GreaterForAtLeastWithNoValueEqual", "select(emp,GT(dept,15))", "select(emp,GTE(dept,15))",
     company, 1},
    {"TextBelowInsteadOfUpTo", "select(dept,LT(title,'sales'))", "select(dept,LTE(title,'sales'))",
     "dept(no int, title char)\n10,'it'\n", 1},
    {"MinusOperandsSwappedOnEqualTables", "minus(b,a)", "minus(a,b)",
     "a(x int)\n1\n\nb(x int)\n1\n", 1, true},
    {"MissingJoinConditionWhereEveryPairMatches", "project(product(emp,dept),name,title)",
     "project(select(product(emp,dept),EQ(dept,no)),name,title)",
     "emp(id int, name char, dept int)\n1,'ann',10\n\ndept(no int, title char)\n10,'sales'\n", 2},
    {"MissingJoinConditionOnValuesNoTableHolds",
     "project(product(select(emp,EQ(dept,30)),select(dept,EQ(title,'hr'))),name)",
     "project(select(product(select(emp,EQ(dept,30)),select(dept,EQ(title,'hr'))),EQ(dept,no)),"
     "name)",
     company, 2},
};

void PrintTo(const hidden& h, std::ostream* os) { *os << h.name; }

class HiddenFaults : public testing::TestWithParam<hidden> {};

TEST_P(HiddenFaults, AreShownByTheSmallestDatabaseThatShowsThem) {
  const hidden& h = GetParam();
  const scratchFile input(std::string(h.name) + ".txt", inputOf(h.wrong, h.tables));
  const scratchFile written(std::string(h.name) + "-written.txt", "");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(
      checkRun({"--expect", h.right, "--write", written.path().string(), input.path().string()},
               out, err),
      3);
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("agree on the given tables"), std::string::npos) << out.str();
  const std::string size = rowCount(h.smallest);
  EXPECT_NE(out.str().find(h.givenRows ? "Smallest counterexample: " + size + " of the given tables"
                                       : "Smallest generated counterexample: " + size + ";"),
            std::string::npos)
      << out.str();

  // The written database shows the difference, and none of its subsets
  // does.
  loadedInput counterexample(readOr(written.path(), ""));
  ASSERT_NE(counterexample.yours, nullptr) << counterexample.loadError;
  EXPECT_EQ(counterexample.line, h.wrong);
  const query right(h.right, "reference");
  EXPECT_EQ(smallestByBruteForce(counterexample.db,
                                 differsOn(counterexample.db, *counterexample.yours, right)),
            h.smallest);
}

INSTANTIATE_TEST_SUITE_P(Check, HiddenFaults, testing::ValuesIn(hiddenFaults),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// Proving a counterexample of two rows smallest means trying every single
// row; with a thousand rows and more, that is still done.
TEST(CheckLargerTables, ProveATwoRowCounterexampleSmallest) {
  std::string tables = "emp(id int, name char, dept int)\n";
  for (int i = 0; i < 1500; ++i)
    tables += std::to_string(i) + ",'e" + std::to_string(i) + "'," + std::to_string(i % 100) + "\n";
  tables += "\ndept(no int, title char)\n";
  for (int i = 0; i < 100; ++i) tables += std::to_string(i) + ",'d" + std::to_string(i) + "'\n";
  const scratchFile input("larger.txt", "project(product(emp,dept),name,title)\n\n" + tables);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(checkRun({"--expect", "project(select(product(emp,dept),EQ(dept,no)),name,title)",
                      input.path().string()},
                     out, err),
            3);
  EXPECT_NE(out.str().find("Smallest counterexample: 2 rows of the given tables"),
            std::string::npos)
      << out.str();
}

}  // namespace

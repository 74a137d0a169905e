/*
 * Checks what a recorder keeps while a query is evaluated: row counts, headings, the first rows of
 * each step, and which step was open when an error struck. The helper watched parses, binds and
 * evaluates a query in its constructor, and the tests then look up steps by their position in the
 * query's tree. The last two tests cover rowSample and shownHeading without evaluating a query.
 */
#include "explain/recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "relalg/tree.h"

namespace {

// Gives `tables` a table `name`(a int) of the rows `from` to `to`.
void addNumbers(catalog& tables, const std::string& name, int from, int to) {
  auto t = std::make_unique<table>(name, schema({{"a", "int", ""}}));
  for (int i = from; i <= to; ++i) {
    auto r = std::make_unique<row>();
    r->append(new integer(i));
    // The unique_ptr still owns the row during the insert; it is released only afterwards, because
    // the table holds the row from then on and a second delete must not follow.
    EXPECT_TRUE(t->insert(r.get()));
    static_cast<void>(r.release());
  }
  tables.slot(name) = std::move(t);
}

// The query's tree with its expression evaluated under a recorder.
struct watched {
  watched(const catalog& tables, const std::string& query, std::size_t kept)
      : parsed(query, '(', ')', ','), record(parsed, kept) {
    // An input error is kept as text instead of leaving the constructor, so a test can still
    // examine what was recorded up to the failure. After a full evaluation error stays empty.
    try {
      parser::evaluate(parser::bind(parsed, expression(), tables), scope{tables, &record});
    } catch (const parser::EInput& e) {
      error = e.message;
    }
  }
  const node& expression() const { return *parsed.root().child(0); }
  // The node reached from the expression by child positions.
  const node& at(const std::vector<std::size_t>& path) const {
    const node* n = &expression();
    for (const std::size_t i : path) n = n->child(i);
    return *n;
  }
  // For nodes that have a step. Tests that expect none call record.find themselves and compare
  // with null.
  const step& stepAt(const std::vector<std::size_t>& path) const {
    const step* s = record.find(at(path));
    EXPECT_NE(s, nullptr);
    return *s;
  }
  std::vector<std::string> sampleAt(const std::vector<std::size_t>& path) const {
    std::vector<std::string> lines;
    const rowSample& sample = stepAt(path).sample;
    for (std::size_t i = 0; i < sample.size(); ++i) lines.push_back(sample.line(i));
    return lines;
  }

  // Must stay declared before record: members are initialised in this order, and record is
  // constructed from parsed.
  tree parsed;
  recorder record;
  std::string error;
};

TEST(Recorder, KeepsCountsHeadingsAndTheFirstRowsOfEveryStep) {
  catalog tables;
  addNumbers(tables, "t", 1, 4);
  addNumbers(tables, "u", 3, 6);
  const watched w(tables, "product(select(t,GT(a,2)),rename(u,v(b)))", 3);
  ASSERT_EQ(w.error, "");
  const step& product = w.stepAt({});
  EXPECT_TRUE(product.ended);
  // The select keeps 3 and 4, and u holds 3 to 6, so the product has 2 * 4 = 8 rows. The sample
  // below stops at the limit of 3, while the count covers them all.
  EXPECT_EQ(product.rows, 8U);
  EXPECT_EQ(w.record.headings()[product.heading].line, "t*v(a int, b int)");
  EXPECT_EQ(w.sampleAt({}), (std::vector<std::string>{"3,3", "3,4", "3,5"}));
  EXPECT_EQ(w.stepAt({0}).rows, 2U);
  EXPECT_EQ(w.sampleAt({0}), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(w.stepAt({0, 0}).rows, 4U);
  EXPECT_EQ(w.sampleAt({0, 0}), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(w.record.headings()[w.stepAt({1}).heading].line, "v(b int)");
  EXPECT_EQ(w.record.headings()[w.stepAt({1, 0}).heading].line, "u(a int)");
  // The condition was tested once per row of its source; its operands are
  // no steps of their own.
  const step& condition = w.stepAt({0, 1});
  EXPECT_EQ(condition.tested, 4U);
  EXPECT_EQ(condition.held, 2U);
  EXPECT_FALSE(condition.begun);
  EXPECT_EQ(w.record.find(w.at({0, 1, 0})), nullptr);
  EXPECT_EQ(w.record.innermostOpen(), nullptr);
}

TEST(Recorder, KeepsEachDistinctHeadingOnce) {
  catalog tables;
  addNumbers(tables, "t", 1, 4);
  const watched w(tables, "union(select(t,GT(a,2)),select(t,LT(a,2)))", 0);
  // t, both selects and the union all give t(a int).
  EXPECT_EQ(w.record.headings().size(), 1U);
  // GT keeps 3 and 4, LT keeps 1, and 2 passes neither.
  EXPECT_EQ(w.stepAt({}).rows, 3U);
}

TEST(Recorder, ShowsTheLeftOperandOfUnionAndMinusAsItWasBeforeTheyChangeIt) {
  catalog tables;
  addNumbers(tables, "t", 1, 4);
  addNumbers(tables, "u", 3, 6);
  for (const char* query : {"union(t,u)", "minus(t,u)", "rename(t,r(b))"}) {
    SCOPED_TRACE(query);
    const watched w(tables, query, recorder::allRows);
    // Checks the operand after the whole query has run. Read only then, the operand of minus would
    // show just 1 and 2, and that of rename the heading r(b int).
    EXPECT_EQ(w.stepAt({0}).rows, 4U);
    EXPECT_EQ(w.sampleAt({0}), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(w.record.headings()[w.stepAt({0}).heading].line, "t(a int)");
  }
}

TEST(Recorder, KeepsNoRowsWhenAskedForNone) {
  catalog tables;
  addNumbers(tables, "t", 1, 4);
  const watched w(tables, "t", 0);
  EXPECT_EQ(w.stepAt({}).rows, 4U);
  EXPECT_EQ(w.stepAt({}).sample.size(), 0U);
}

TEST(Recorder, AfterAnErrorTheFailingOperatorIsStillOpen) {
  catalog tables;
  addNumbers(tables, "t", 1, 4);
  // The left t ends first, then the select starts on its own t. For a = 1, GT is false, yet AND
  // still evaluates EQ, which fails on comparing an int with a text. Had AND stopped at the false
  // GT, GT would have been tested on further rows before any error.
  const watched w(tables, "product(t,select(t,AND(GT(a,2),EQ(a,'x'))))", 1);
  EXPECT_NE(w.error, "");
  // Compares addresses, so it must be the very node of the parsed tree. The product is open too,
  // but the select inside it is the innermost.
  EXPECT_EQ(w.record.innermostOpen(), &w.at({1}));
  EXPECT_TRUE(w.stepAt({}).begun);
  EXPECT_FALSE(w.stepAt({}).ended);
  EXPECT_TRUE(w.stepAt({0}).ended);
  EXPECT_TRUE(w.stepAt({1, 0}).ended);
  // The first row was tested by GT before EQ failed on it; AND never held.
  EXPECT_EQ(w.stepAt({1, 1, 0}).tested, 1U);
  EXPECT_EQ(w.record.find(w.at({1, 1})), nullptr);
  EXPECT_EQ(w.record.find(w.at({1, 1, 1})), nullptr);
}

TEST(RowSample, KeepsEachValueAndJoinsThemAsTheOutputFileDoes) {
  rowSample sample;
  row empty;
  row r;
  r.append(new integer(-7));
  // The comma inside the quotes belongs to one value, so width is 2 although the joined line holds
  // two commas.
  r.append(new char10("'a,b'"));
  sample.add(relalg::rowRef(r));
  sample.add(relalg::rowRef(empty));
  ASSERT_EQ(sample.size(), 2U);
  EXPECT_EQ(sample.width(0), 2U);
  EXPECT_EQ(sample.value(0, 0), "-7");
  EXPECT_EQ(sample.value(0, 1), "'a,b'");
  EXPECT_EQ(sample.line(0), "-7,'a,b'");
  // A row without values still counts as a row of the sample; its width is 0 and its line empty.
  EXPECT_EQ(sample.width(1), 0U);
  EXPECT_EQ(sample.line(1), "");
}

TEST(ShownHeading, CutsLongNamesAndLongLists) {
  std::vector<column> columns = {{"id", "int", ""}, {"name", "char", "10"}};
  EXPECT_EQ(shownHeading({"emp", schema(columns), ""}), "emp(id int, name char(10))");
  EXPECT_EQ(shownHeading({std::string(70, 'n'), schema(), ""}),
            std::string(60, 'n') + "... (70 bytes)()");
  // Adds c2 to c19 to id and name, making 20 columns. The heading shows the first 12, up to c11,
  // and then the full count.
  for (int i = 2; i < 20; ++i) {
    std::string name = "c";
    name += std::to_string(i);
    columns.push_back({name, "int", ""});
  }
  EXPECT_EQ(shownHeading({"w", schema(columns), ""}),
            "w(id int, name char(10), c2 int, c3 int, c4 int, c5 int, c6 int, c7 int, c8 int, "
            "c9 int, c10 int, c11 int, ... (20 columns))");
}

}  // namespace

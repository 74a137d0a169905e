// The core interface as a program that loads once and evaluates many
// queries uses it: queries over one load and over other catalogs, failures
// as data that name their node and read as relalg writes them, and
// warnings kept in the order they were found.
#include "relalg/core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "table/table.h"

namespace {

const std::string tables = "\n\nemp(id int, name char)\n1,'ann'\n2,'bob'\n3,'cy'\n";

// An input owns its catalog, which stays where it is: one per load.
std::unique_ptr<relalg::input> loaded(const std::string& contents) {
  auto in = std::make_unique<relalg::input>();
  relalg::load(contents, "input.txt", *in);
  return in;
}

std::size_t rowsOf(const relalg::evaluation& e) {
  EXPECT_FALSE(e.failure) << (e.failure ? relalg::formatted(*e.failure) : "");
  return e.result ? e.result->rows().size() : 0;
}

TEST(Core, OneLoadServesManyQueries) {
  const auto in = loaded("emp" + tables);
  ASSERT_FALSE(in->failure);
  EXPECT_EQ(in->query, "emp");
  const std::vector<std::pair<std::string, std::size_t>> queries = {
      {"emp", 3}, {"select(emp,GT(id,1))", 2}, {"project(emp,name)", 3}, {"minus(emp,emp)", 0}};
  for (const auto& [text, rows] : queries) {
    const relalg::query q(text);
    EXPECT_EQ(rowsOf(relalg::evaluate(q, in->tables, in->name)), rows) << text;
  }
  // The tables are as loaded after all of them.
  EXPECT_EQ(in->tables.find("emp")->rows().size(), 3U);
}

TEST(Core, OneQueryOverVariantsOfItsTables) {
  const relalg::query q("select(emp,EQ(name,'ann'))");
  const auto first = loaded("q" + tables);
  const auto second = loaded("q\n\nemp(id int, name char)\n7,'ann'\n8,'ann'\n9,'x'\n");
  const auto third = loaded("q\n\nemp(id int, name int)\n7,1\n");
  EXPECT_EQ(rowsOf(relalg::evaluate(q, first->tables, first->name)), 1U);
  EXPECT_EQ(rowsOf(relalg::evaluate(q, second->tables, second->name)), 2U);
  const relalg::evaluation failed = relalg::evaluate(q, third->tables, third->name);
  ASSERT_TRUE(failed.failure);
  EXPECT_EQ(failed.failure->what, relalg::problem::kind::query);
  EXPECT_EQ(failed.failure->status(), 2);
  ASSERT_NE(failed.failedAt, nullptr);
  EXPECT_EQ(failed.failedAt->getText(), "EQ");
}

// The failure names its item's node, its place and its hints, and reads
// exactly as relalg writes it.
TEST(Core, AFailureIsDataThatReadsAsRelalgWritesIt) {
  const auto in = loaded("select(emps,EQ(id,1))" + tables);
  const relalg::query q(in->query);
  const relalg::evaluation e = relalg::evaluate(q, in->tables, in->name);
  ASSERT_TRUE(e.failure);
  const failure& f = e.failure->where;
  EXPECT_EQ(f.line, 1U);
  EXPECT_EQ(f.column, 8U);
  EXPECT_EQ(f.shown.length, 4U);
  EXPECT_EQ(f.message, "unknown table: emps");
  ASSERT_EQ(f.remarks.size(), 1U);
  EXPECT_EQ(f.remarks[0].what, remark::kind::hint);
  ASSERT_NE(e.failedAt, nullptr);
  EXPECT_EQ(e.failedAt->getText(), "emps");
  EXPECT_EQ(relalg::formatted(*e.failure),
            "relalg: input.txt:1:8: unknown table: emps\n"
            " 1 | select(emps,EQ(id,1))\n"
            "   |        ^~~~\n"
            "hint: did you mean emp?\n");
}

TEST(Core, AQueryWithoutExpressionFailsWithoutANode) {
  const auto in = loaded(",," + tables);
  const relalg::evaluation e = relalg::evaluate(relalg::query(in->query), in->tables, in->name);
  ASSERT_TRUE(e.failure);
  EXPECT_EQ(e.failedAt, nullptr);
  EXPECT_EQ(relalg::formatted(*e.failure), "relalg: input.txt:1: the query holds no expression\n");
}

TEST(Core, LoadingKeepsWarningsAndTheErrorAsData) {
  const auto in = loaded("emp\n\nemp(id int, id char)\n1,a \nx,'b'\n");
  ASSERT_TRUE(in->failure);
  EXPECT_EQ(in->failure->what, relalg::problem::kind::input);
  EXPECT_EQ(in->failure->where.line, 5U);
  ASSERT_EQ(in->warnings.size(), 2U);
  EXPECT_EQ(in->warnings[0].where.line, 3U);
  EXPECT_EQ(in->warnings[1].where.line, 4U);
  for (const relalg::problem& w : in->warnings) {
    EXPECT_EQ(w.what, relalg::problem::kind::warning);
    EXPECT_EQ(w.status(), 0);
    EXPECT_TRUE(relalg::formatted(w).starts_with("relalg: input.txt:")) << relalg::formatted(w);
  }
  ASSERT_EQ(in->headers.count("emp"), 1U);
  EXPECT_EQ(in->headers.at("emp").line, 3U);
  EXPECT_EQ(in->headers.at("emp").text, "emp(id int, id char)");
}

// Each row line of a table, in the order of the input, with its number:
// equal rows each keep their line, blank lines between blocks are skipped,
// a replaced table's lines go with it and carriage returns are line ends.
TEST(Core, RowLinesAreKeptInTheirOrderWhenAsked) {
  const std::string input =
      "emp\n\n\nemp(id int)\n1\n\nnames(n char)\n'b'\r\n'a'\n'b'\n\nemp(id int, x int)\n"
      "9,9\n3,4\n";
  relalg::input in;
  in.keepRowLines = true;
  relalg::load(input, "input.txt", in);
  ASSERT_FALSE(in.failure);
  struct expected {
    std::string table;
    std::vector<std::pair<std::size_t, std::string>> lines;
  };
  const expected kept[] = {
      {"emp", {{13, "9,9"}, {14, "3,4"}}},
      {"names", {{8, "'b'"}, {9, "'a'"}, {10, "'b'"}}},
  };
  ASSERT_EQ(in.rows.size(), 2U);
  for (const expected& t : kept) {
    const relalg::rowLines& lines = in.rows.at(t.table);
    ASSERT_EQ(lines.size(), t.lines.size()) << t.table;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines.line(i), t.lines[i].first) << t.table << " " << i;
      EXPECT_EQ(lines.text(i), t.lines[i].second) << t.table << " " << i;
    }
  }
  // The table keeps one of the equal rows; the lines keep both.
  EXPECT_EQ(in.tables.find("names")->rows().size(), 2U);
  // Unasked, loading keeps no row's line.
  const auto plain = loaded(input);
  EXPECT_TRUE(plain->rows.empty());
}

// A result alone, for a program that evaluates one query many times: the
// rows evaluate() gives, and the error it raises words as evaluate()'s.
TEST(Core, AResultAloneIsWhatEvaluateGives) {
  const auto in = loaded("emp" + tables);
  const std::vector<std::string> queries = {"select(emp,GT(id,1))", "project(emp,nope)",
                                            "select(emp,EQ(name,1))", "union(emp,project(emp,id))"};
  for (const std::string& text : queries) {
    const relalg::query q(text);
    const relalg::evaluation whole = relalg::evaluate(q, in->tables, in->name);
    try {
      const relalg::ownedView alone = relalg::resultOf(q, in->tables);
      ASSERT_FALSE(whole.failure) << text;
      EXPECT_EQ(alone->toString(), whole.result->toString()) << text;
    } catch (const parser::EInput& e) {
      ASSERT_TRUE(whole.failure) << text;
      EXPECT_EQ(relalg::formatted(relalg::queryProblem(q, in->name, e)),
                relalg::formatted(*whole.failure))
          << text;
    }
  }
}

TEST(Core, UnreadPartsAreWarnedAsEvaluateWarnsThem) {
  const auto in = loaded("emp" + tables);
  const relalg::query q("project(emp,id) trailing, select(emp)");
  const std::vector<relalg::problem> alone = relalg::unreadWarnings(q, in->tables, in->name);
  const relalg::evaluation whole = relalg::evaluate(q, in->tables, in->name);
  ASSERT_FALSE(alone.empty());
  ASSERT_GE(whole.warnings.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i)
    EXPECT_EQ(relalg::formatted(alone[i]), relalg::formatted(whole.warnings[i])) << i;
}

// Slips that the plan finds whatever the rows: told as evaluation tells
// them, over tables whose selects' sources have rows.
TEST(Core, QueryWarningsAreThoseEvaluationTells) {
  const auto in = loaded("emp" + tables);
  for (const char* text : {
           "select(emp,EQ(id,id))",
           "select(emp,AND(GT(id,1),LT(id,5),EQ(id,2)))",
           "project(emp,id,id) trailing",
           "select(select(emp,GT(id,1)),OR(EQ(id,id),LT(id,id)))",
           "union(project(emp,id),project(emp,id))",
           "emp",
       }) {
    const relalg::query q(text);
    const relalg::evaluation whole = relalg::evaluate(q, in->tables, in->name);
    std::string expected;
    for (const relalg::problem& p : whole.warnings) expected += relalg::formatted(p);
    std::string found;
    for (const relalg::problem& p : relalg::queryWarnings(q, in->tables, in->name))
      found += relalg::formatted(p);
    EXPECT_EQ(found, expected) << text;
  }
}

// An int text's number, as loading reads it.
TEST(Core, IntValueReadsAsLoadingDoes) {
  const std::vector<std::pair<std::string, std::optional<std::int32_t>>> ints = {
      {"12", 12},
      {" -3x", -3},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"x1", std::nullopt}};
  for (const auto& [text, number] : ints) EXPECT_EQ(relalg::intValue(text), number) << text;
}

TEST(Core, ProblemsOfTheRunAroundTheInput) {
  std::string contents;
  const std::optional<relalg::problem> unread = relalg::readInput("/nonexistent/input", contents);
  ASSERT_TRUE(unread);
  EXPECT_EQ(unread->status(), 1);
  EXPECT_EQ(relalg::formatted(*unread), "cannot open this file\n");
  EXPECT_EQ(relalg::formatted(relalg::problem::outOfMemory()), "relalg: out of memory\n");
  const relalg::problem full = relalg::problem::unwritable("out.txt", "No space left on device");
  EXPECT_EQ(full.status(), 1);
  std::ostringstream err;
  EXPECT_TRUE(relalg::write(err, std::vector<relalg::problem>{full, full}));
  EXPECT_EQ(err.str(),
            "relalg: out.txt: No space left on device\n"
            "relalg: out.txt: No space left on device\n");
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "relalg/core.h"
#include "relalg/plan.h"

namespace {

const char* const tablesText =
    "emp(id int, name char(10), dept int)\n1,'ann',10\n2,'bob',20\n3,'cy',10\n\n"
    "dept(no int, title char)\n10,'db'\n20,'os'\n";

// The loaded tables of `text`, a query line then table blocks.
std::unique_ptr<relalg::input> loaded(const std::string& text) {
  auto in = std::make_unique<relalg::input>();
  relalg::load(text, "in.txt", *in);
  EXPECT_FALSE(in->failure.has_value());
  return in;
}

std::string described(const schema& columns) {
  std::string out;
  for (const column& c : columns) out += (out.empty() ? "" : ",") + c.name + " " + c.type;
  return "(" + out + ")";
}

// One line per step: its word (or "table"), its range, its name and
// columns, and what binding found there.
std::string described(const relalg::plan& p) {
  std::string out;
  for (const relalg::planStep& s : p.steps()) {
    out += s.word ? entryOf(*s.word).text : "table";
    out += " " + std::to_string(s.column) + "+" + std::to_string(s.length);
    out += s.finished ? " " + s.name + described(s.columns()) : " unfinished";
    for (const std::size_t i : s.inputs()) out += " <" + std::to_string(i);
    if (s.error) out += (s.forRows ? " | for rows: " : " | error: ") + s.error->message;
    for (const inputProblem& w : s.warnings) out += " | warning: " + w.message;
    out += "\n";
  }
  return out;
}

TEST(Bind, GivesEachStepItsOperatorColumnsRangeAndErrors) {
  const std::unique_ptr<relalg::input> in = loaded("x\n" + std::string(tablesText));
  const struct {
    const char* query;
    const char* plan;
    bool stops;
  } cases[] = {
      {"select(emp,EQ(id,1))",
       "table 8+3 emp(id int,name char,dept int)\n"
       "select 1+20 emp(id int,name char,dept int) <0\n",
       false},
      {" project(emp, name,dept)",
       "table 10+3 emp(id int,name char,dept int)\n"
       "project 2+23 emp(name char,dept int) <0\n",
       false},
      // Blanks before a bracket or a separator are part of a name.
      {"project(emp ,id)",
       "table 9+4 emp () | error: unknown table: emp \nproject 1+16 unfinished <0\n", true},
      {"rename(product(emp,dept),pair(a,b,c,d,e))",
       "table 16+3 emp(id int,name char,dept int)\n"
       "table 20+4 dept(no int,title char)\n"
       "product 8+17 emp*dept(id int,name char,dept int,no int,title char) <0 <1\n"
       "rename 1+41 pair(a int,b char,c int,d int,e char) <2\n",
       false},
      // A bracket never closed runs to the end of the line.
      {"select(emp,GT(id,1)",
       "table 8+3 emp(id int,name char,dept int)\n"
       "select 1+19 emp(id int,name char,dept int) <0\n",
       false},
      // Quotes protect brackets; a table's brackets are part of its text;
      // a surplus ")" closes nothing.
      {"select(emp,EQ(name,'a)('))",
       "table 8+3 emp(id int,name char,dept int)\n"
       "select 1+26 emp(id int,name char,dept int) <0\n",
       false},
      {"product(emp(x),dept))",
       "table 9+6 emp(id int,name char,dept int)\n"
       "table 16+4 dept(no int,title char)\n"
       "product 1+20 emp*dept(id int,name char,dept int,no int,title char) <0 <1\n",
       false},
      // Errors evaluation raises whatever the rows end the plan; the
      // operators begun then follow, unfinished.
      {"union(project(emp,nope),dept)",
       "table 15+3 emp(id int,name char,dept int)\n"
       "project 7+17 emp() <0 | error: project found no column nope (columns are matched in "
       "the order of the source's columns: id, name, dept)\n"
       "union 1+29 unfinished <1\n",
       true},
      {"product(emp)", "product 1+12 () | error: product needs two operands\n", true},
      {"minus(emp,product(dept,nosuch))",
       "table 7+3 emp(id int,name char,dept int)\n"
       "table 19+4 dept(no int,title char)\n"
       "table 24+6 nosuch() | error: unknown table: nosuch\n"
       "product 11+20 unfinished <1 <2\n"
       "minus 1+31 unfinished <0 <3\n",
       true},
      // Errors that depend on rows stay with their steps.
      {"union(emp,dept)",
       "table 7+3 emp(id int,name char,dept int)\n"
       "table 11+4 dept(no int,title char)\n"
       "union 1+15 emp(id int,name char,dept int) <0 <1 | for rows: union needs operands with the "
       "same column types, but emp (int, char, int) and dept (int, char) differ\n",
       false},
      {"select(emp,AND(EQ(name,1),zz(id)))",
       "table 8+3 emp(id int,name char,dept int)\n"
       "select 1+34 emp(id int,name char,dept int) <0 | for rows: a char value was compared "
       "with an int value in EQ(name,1)\n",
       false},
      // Warnings that do not depend on rows.
      {"project(product(emp,emp),id)",
       "table 17+3 emp(id int,name char,dept int)\n"
       "table 21+3 emp(id int,name char,dept int)\n"
       "product 9+16 emp*emp(id int,name char,dept int,id int,name char,dept int) <0 <1\n"
       "project 1+28 emp*emp(id int) <2 | warning: column id is at positions 1 and 4 of the "
       "source, and project keeps the first\n",
       false},
      {"rename(dept,d(a,b,c))",
       "table 8+4 dept(no int,title char)\n"
       "rename 1+21 d(a int,b char) <0 | warning: rename gives d 3 column names for 2 columns, "
       "so c is not read\n",
       false},
  };
  for (const auto& c : cases) {
    const relalg::query q(c.query);
    const relalg::plan p = parser::bind(q.parsed(), *q.expression(), in->tables);
    EXPECT_EQ(described(p), c.plan) << c.query;
    EXPECT_EQ(p.stopped() != nullptr, c.stops) << c.query;
  }
}

// A small random query over emp and dept, now and then with a mistake: a
// table or column that does not exist, too few operands, operands of other
// types.
class queries {
 public:
  explicit queries(std::uint32_t seed) : random(seed) {}

  std::string relation(int depth) {
    if (depth == 0 || chance(25)) return pick({"emp", "dept", "emp", "dept", "nosuch"});
    const std::string a = relation(depth - 1);
    switch (std::uniform_int_distribution<int>(0, 6)(random)) {
      case 0:
        return "select(" + a + "," + condition(2) + ")";
      case 1:
        return "project(" + a + names(3) + ")";
      case 2:
        return "product(" + a + "," + relation(depth - 1) + ")";
      case 3:
        return "union(" + a + "," + relation(depth - 1) + ")";
      case 4:
        return "minus(" + a + "," + relation(depth - 1) + ")";
      case 5:
        return "rename(" + a + ",r(" + names(6) + "))";
      default:
        return pick({"product(", "select(", "union(", "rename("}) + a + ")";
    }
  }

 private:
  std::string condition(int depth) {
    if (depth > 0 && chance(40)) {
      const std::string word = pick({"AND", "OR", "NOT", "AND"});
      return word + "(" + condition(depth - 1) + (word == "NOT" ? "" : "," + condition(depth - 1)) +
             ")";
    }
    return pick({"EQ", "NEQ", "LT", "GTE", "GT", "EQQ"}) + std::string("(") + value() + "," +
           value() + ")";
  }
  std::string value() {
    return pick({"id", "name", "dept", "no", "title", "1", "10", "'ann'", "zz"});
  }
  std::string names(int most) {
    std::string out;
    for (int i = std::uniform_int_distribution<int>(0, most)(random); i > 0; --i)
      out +=
          (out.empty() && most == 6 ? "" : ",") + pick({"id", "name", "dept", "no", "title", "a"});
    return out;
  }
  bool chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; }
  template <std::size_t n>
  std::string pick(const char* const (&from)[n]) {
    return from[std::uniform_int_distribution<std::size_t>(0, n - 1)(random)];
  }

  std::mt19937 random;
};

// Records the name and columns of each step's result.
class shapes : public observer {
 public:
  void begin(const node& n) override { static_cast<void>(n); }
  void end(const node& n, const view& result) override {
    seen[&n] = result.name() + described(result.columns());
  }
  void tested(const node& /*n*/, std::uint64_t /*rows*/, std::uint64_t /*held*/) override {}
  std::map<const node*, std::string> seen;
};

std::optional<std::string> errorOf(const relalg::plan& p, const catalog& tables, observer* watch) {
  try {
    static_cast<void>(parser::evaluate(p, scope{tables, watch}));
    return std::nullopt;
  } catch (const parser::EInput& e) {
    return std::to_string(e.column) + "+" + std::to_string(e.length) + " " + e.message;
  }
}

std::string textOf(const inputProblem& e) {
  return std::to_string(e.column) + "+" + std::to_string(e.length) + " " + e.message;
}

// Over tables without rows, evaluation raises exactly the error that ends
// the plan; over tables with rows, that error or one the plan keeps for
// rows. Every step evaluation finishes has the plan's name and columns.
// The conditions under a select's top-level ANDs, left to right, each by
// the text of its term.
TEST(Bind, TellsTheConjunctsUnderTheTopLevelAnds) {
  const auto in = loaded("emp\n\nemp(id int, name char, dept int)\n");
  const struct {
    const char* condition;
    std::vector<std::string> conjuncts;
  } cases[] = {
      {"EQ(id,1)", {"EQ"}},
      {"AND(EQ(id,1),GT(dept,2))", {"EQ", "GT"}},
      {"AND(AND(EQ(id,1),NOT(GT(dept,2))),OR(LT(id,3),EQ(name,'a')))", {"EQ", "NOT", "OR"}},
      {"AND(EQ(id,1),AND(GT(dept,2),LT(id,9)))", {"EQ", "GT", "LT"}},
      {"OR(AND(EQ(id,1),GT(dept,2)),LT(id,9))", {"OR"}},
  };
  for (const auto& c : cases) {
    const relalg::query q(std::string("select(emp,") + c.condition + ")");
    const relalg::plan p = parser::bind(q.parsed(), *q.expression(), in->tables);
    const relalg::boundCondition& bound = p.result().condition;
    std::vector<std::string> words;
    for (const std::size_t at : bound.conjuncts()) words.push_back(bound.terms[at].at->getText());
    EXPECT_EQ(words, c.conjuncts) << c.condition;
  }
}

TEST(Bind, AgreesWithEvaluationOnRandomQueries) {
  const std::unique_ptr<relalg::input> full = loaded("x\n" + std::string(tablesText));
  const std::unique_ptr<relalg::input> empty =
      loaded("x\nemp(id int, name char(10), dept int)\n\ndept(no int, title char)\n");
  queries make(20270103);
  int stopped = 0;
  int forRows = 0;
  for (int i = 0; i < 3000; ++i) {
    const relalg::query q(make.relation(1 + i % 5));
    for (const relalg::input* in : {full.get(), empty.get()}) {
      const relalg::plan p = parser::bind(q.parsed(), *q.expression(), in->tables);
      ASSERT_FALSE(p.steps().empty());
      EXPECT_EQ(p.result().at, q.expression()) << q.line();
      shapes watch;
      const std::optional<std::string> error = errorOf(p, in->tables, &watch);
      for (const relalg::planStep& s : p.steps()) {
        const auto it = watch.seen.find(s.at);
        if (it == watch.seen.end()) continue;
        EXPECT_TRUE(s.finished) << q.line();
        EXPECT_EQ(it->second, s.name + described(s.columns())) << q.line();
      }
      const relalg::planStep* stop = p.stopped();
      stopped += stop != nullptr ? 1 : 0;
      if (in == empty.get() || !error) {
        EXPECT_EQ(error, stop ? std::optional(textOf(*stop->error)) : std::nullopt) << q.line();
        continue;
      }
      if (stop != nullptr && *error == textOf(*stop->error)) continue;
      bool kept = false;
      for (const relalg::planStep& s : p.steps())
        kept = kept || (s.error && s.forRows && *error == textOf(*s.error));
      forRows += kept ? 1 : 0;
      EXPECT_TRUE(kept) << q.line() << ": " << *error;
    }
  }
  // Both kinds of error were met often.
  EXPECT_GT(stopped, 500);
  EXPECT_GT(forRows, 200);
}

}  // namespace

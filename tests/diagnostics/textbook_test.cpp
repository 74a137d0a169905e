// Queries in textbook notation, Unicode and LaTeX-like, with and without
// brackets and with the usual slips, and the hint each gets: the whole
// query in relalg's form, or the first part that cannot be read.
#include "diagnostics/textbook.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "relalg/core.h"
#include "relalg/shown.h"
#include "table/table.h"

namespace {

const char* const tables =
    "\n\nstudent(id int, name char, year int)\n1,'ann',2\n\n"
    "enrolled(sid int, course char)\n1,'DB'\n\n"
    "teaches(course char, teacher char)\n'DB','gray'\n\n"
    "course(code char, title char)\n";

// The notes and hints a query error gets when `line` is the query.
struct told {
  bool added;
  std::vector<std::string> notes;
  std::vector<std::string> hints;
};

told hintsFor(const std::string& line) {
  relalg::input in;
  relalg::load(std::string("student") + tables, "input.txt", in);
  EXPECT_FALSE(in.failure);
  inputProblem e{"unknown table", 1, 1};
  const bool added = addTextbookHints(e, line, in.tables);
  return {added, e.notes, e.hints};
}

const char* const notationNote =
    "the query is written in textbook notation; relalg reads its own form, each operator a word "
    "with its operands in brackets";

TEST(Textbook, EachFormIsWrittenOutInRelalgsForm) {
  const std::string year2 = "project(select(student,EQ(year,2)),name)";
  const std::string joined = "select(product(student,enrolled),EQ(id,sid))";
  const struct {
    const char* line;
    std::string query;
  } cases[] = {
      // Subscripts after a blank, in brackets, after an underscore, in
      // braces; operands with and without brackets.
      {"π name (σ year=2 (student))", year2},
      {"π[name](σ[year = 2](student))", year2},
      {"π_name(σ_year=2(student))", year2},
      {"π_{name}(σ_{year=2}(student))", year2},
      {"π name σ year=2 student", year2},
      {"π[name] σ[year = 2] student", year2},
      {R"(\pi_{name}(\sigma_{year=2}(student)))", year2},
      {R"($\pi_{\text{name}}\left(\sigma_{\text{year} = 2}(\text{student})\right)$)", year2},
      {R"(\pi_{name}\,\sigma_{year=2}\, student)", year2},
      {R"(\[ \pi_{name}(\sigma_{year=2}(student)) \])", year2},
      {R"(\( \pi_{name}(\sigma_{year=2}(student)) \);)", year2},
      {"π[name](σ[year = 2](student));", year2},
      // Slips: a capital Π, texts in double or curly quotes, ASCII and
      // SQL's comparisons and words, columns without commas.
      {"Π_{name}(σ_{year=2}(student))", year2},
      {R"(σ[name = "ann"](student))", "select(student,EQ(name,'ann'))"},
      {"σ[name = ‘ann’](student)", "select(student,EQ(name,'ann'))"},
      {"σ[name = “ann”](student)", "select(student,EQ(name,'ann'))"},
      {R"(σ[name = "it's"](student))", "select(student,EQ(name,'it''s'))"},
      {"σ[year >= 2 and not (id <> 101)](student)",
       "select(student,AND(GTE(year,2),NOT(NEQ(id,101))))"},
      {"σ[year == 2 OR id != 1](student)", "select(student,OR(EQ(year,2),NEQ(id,1)))"},
      {"π name year (student)", "project(student,name,year)"},
      {"π_{name, year}(student)", "project(student,name,year)"},
      // ∧ binds more tightly than ∨, and each groups from the left.
      {"σ[year ≥ 2 ∨ year ≤ 1 ∧ id ≠ 3](student)",
       "select(student,OR(GTE(year,2),AND(LTE(year,1),NEQ(id,3))))"},
      {"σ[year > 1 ∧ year < 3 ∧ id = 1](student)",
       "select(student,AND(AND(GT(year,1),LT(year,3)),EQ(id,1)))"},
      {"σ[¬(year = 2)](student)", "select(student,NOT(EQ(year,2)))"},
      {R"(\sigma_{year \geq 2 \land \lnot id \neq 3 \lor year \le 0}(student))",
       "select(student,OR(AND(GTE(year,2),NOT(NEQ(id,3))),LTE(year,0)))"},
      {R"(\sigma_{year \ge 2 \wedge id \ne 3 \vee \neg year < 1}(student))",
       "select(student,OR(AND(GTE(year,2),NEQ(id,3)),NOT(LT(year,1))))"},
      {"σ[year > -1](student)", "select(student,GT(year,-1))"},
      {"σ[name = 'it''s'](student)", "select(student,EQ(name,'it''s'))"},
      {R"(\sigma_{\text{name} = \text{'a\_b\%'}}(\text{odd\_name}))",
       "select(odd_name,EQ(name,'a_b%'))"},
      // Joins: on a condition, a select over the product; without one, on
      // the columns of one name, the other side's renamed; a product
      // where they share none.
      {"student ⋈[id = sid] enrolled", joined},
      {"student ⋈_{id = sid} enrolled", joined},
      {"student ⨝_{id=sid} enrolled", joined},
      {R"(student \bowtie_{id=sid} enrolled)", joined},
      {R"(\text{student} \Join_{\text{id} = \text{sid}} \text{enrolled})", joined},
      {"enrolled ⋈ teaches",
       "project(select(product(enrolled,rename(teaches,teaches(course2,teacher))),"
       "EQ(course,course2)),sid,course,teacher)"},
      {"student ⋈ course", "product(student,course)"},
      // A column named with its table is the column alone, where that
      // names one column of the operand.
      {"σ_{student.id = enrolled.sid}(student × enrolled)", joined},
      {"student ⋈_{student.id = enrolled.sid} enrolled", joined},
      {"σ[year > 2.5](student)", "select(student,GT(year,2.5))"},
      // Products, unions, differences, intersections and divisions, with
      // brackets only where the reading needs them.
      {"student × enrolled", "product(student,enrolled)"},
      {R"(student \times enrolled)", "product(student,enrolled)"},
      {"π_{sid}(enrolled) − π_{id}(student)", "minus(project(enrolled,sid),project(student,id))"},
      {"π_{sid}(enrolled) - π_{id}(student)", "minus(project(enrolled,sid),project(student,id))"},
      {R"(\pi_{sid}(enrolled) \setminus \pi_{id}(student))",
       "minus(project(enrolled,sid),project(student,id))"},
      {"student ∪ student − student", "minus(union(student,student),student)"},
      {"student − (student ∪ student)", "minus(student,union(student,student))"},
      {R"(student \cup student \times enrolled)", "union(student,product(student,enrolled))"},
      {"(student ∪ student) × enrolled", "product(union(student,student),enrolled)"},
      {"student ∩ student", "minus(student,minus(student,student))"},
      {R"(student \cap \sigma_{year=2}(student))",
       "minus(student,minus(student,select(student,EQ(year,2))))"},
      {"enrolled ÷ π_{course}(teaches)",
       "minus(project(enrolled,sid),project(minus(product(project(enrolled,sid),"
       "project(teaches,course)),enrolled),sid))"},
      {R"(enrolled \div \pi_{sid}(enrolled))",
       "minus(project(enrolled,course),project(minus(product(project(enrolled,sid),"
       "project(enrolled,course)),enrolled),course))"},
      // Renames: a new name alone, or with its columns, in every form.
      {"ρ[s](student)", "rename(student,s)"},
      {"ρ_{s(a,b,c)}(student)", "rename(student,s(a,b,c))"},
      {"ρ s(a, b, c) (student)", "rename(student,s(a,b,c))"},
      {R"(\rho_{\text{s}(\text{a}, \text{b})}(\text{student}))", "rename(student,s(a,b))"},
      {"π[a](ρ[s(a)](student))", "project(rename(student,s(a)),a)"},
      // Arrows from old column names to new, either way round: the operand
      // keeps its name and its other columns.
      {"ρ[id→sid](student)", "rename(student,student(sid,name,year))"},
      {"ρ_{sid←id, n←name}(student)", "rename(student,student(sid,n,year))"},
      {R"(\rho_{\text{id} \to \text{sid}}(\text{student}))",
       "rename(student,student(sid,name,year))"},
      {"ρ id->sid, year→y student", "rename(student,student(sid,name,y))"},
      {"ρ[id→pid](student × enrolled)",
       "rename(product(student,enrolled),student*enrolled(pid,name,year,sid,course))"},
      {"π[sid](ρ[id→sid](ρ[name→n](student)))",
       "project(rename(rename(student,student(id,n,year)),student(sid,n,year)),sid)"},
  };
  for (const auto& c : cases) {
    const told t = hintsFor(c.line);
    EXPECT_TRUE(t.added) << c.line;
    EXPECT_EQ(t.notes, std::vector<std::string>{notationNote}) << c.line;
    EXPECT_EQ(t.hints, std::vector<std::string>{"relalg writes it as " + c.query}) << c.line;
  }
}

// The query an arrow rename is written as is one relalg evaluates, to the
// operand's rows under the new column names.
TEST(Textbook, ArrowRenamesAreQueriesRelalgEvaluates) {
  const struct {
    const char* line;
    const char* header;
  } cases[] = {
      {"ρ[year→y, sid←id](student)", "student(sid int, name char, y int)"},
      {"ρ[id→pid](student × enrolled)",
       "student*enrolled(pid int, name char, year int, sid int, course char)"},
  };
  for (const auto& c : cases) {
    relalg::input in;
    relalg::load(std::string("student") + tables, "input.txt", in);
    const textbookReading r = readTextbook(c.line, in.tables);
    ASSERT_TRUE(r.query) << c.line << ": " << r.why;
    relalg::input again;
    relalg::load(*r.query + tables, "input.txt", again);
    const relalg::evaluation done = relalg::evaluate(again, relalg::query(again.query));
    ASSERT_FALSE(done.failure) << *r.query;
    EXPECT_TRUE(done.warnings.empty()) << *r.query;
    const std::string text = done.result->toString();
    EXPECT_EQ(text.substr(0, text.find('\n')), c.header) << *r.query;
  }
}

TEST(Textbook, TheFirstPartThatCannotBeReadIsNamed) {
  const char* const general =
      "relalg writes σ[c](R) as select(R,c), π[a,b](R) as project(R,a,b), ρ[S(a,b)](R) as "
      "rename(R,S(a,b)), R × S as product(R,S), R ∪ S as union(R,S) and R − S as minus(R,S)";
  const struct {
    const char* line;
    const char* part;
    const char* why;
  } cases[] = {
      {"ρ_{a→b}(student)", "a", "the operand has no column of this name"},
      {"ρ[id→sid](students)", "id",
       "relalg renames columns by giving every new name in order, as in ρ[S(a, b)], and the "
       "operand's columns are not known"},
      {"ρ[id→a, b←id](student)", "id", "this column is renamed twice"},
      {"ρ[id→a](student × student)", "id",
       "the operand has several columns of this name, which relalg renames by giving every new "
       "name in order, as in ρ[S(a, b)]"},
      {"ρ[id→](student)", "]", "a column name is expected there"},
      {"students ⋈ enrolled", "⋈",
       "a join without a condition pairs the columns of one name on both sides, which are known "
       "only for loaded tables"},
      {"student ⟕ enrolled", "⟕", "relalg has no outer join: its tables hold no empty values"},
      {"σ[name = 'ann](student)", "'ann](student)", "its quote is never closed"},
      {R"(\sigma_{year=2}(\mathcal{S}))", R"(\mathcal)",
       "no operator of relalg is written with this LaTeX command"},
      {"π[name](student", "(", "its bracket is never closed"},
      {"σ[year](student)", "year", "a condition compares two operands, as in year = 2"},
      {"σ[year = 2]", "]", "an operand is missing at the end"},
      {"π name (student) extra", "extra", "it follows the whole expression"},
      {"π[name, 'x'](student)", "'x'", "a column name is expected there"},
      {"enrolled ⋈_{enrolled.course = teaches.course} teaches", "enrolled.course",
       "relalg names a column without its table, and the operand has several of that name: "
       "rename one side's columns first"},
      {"σ[student.sid = 1](student)", "student.sid",
       "relalg names a column without its table, and the operand has no such column"},
      {R"(\sigma_{\text{a(b} = 1}(t))", R"(\text{a(b})",
       "it holds what is neither a name nor a text"},
      {R"(\sigma_{\text{'a} = 1}(t))", R"(\text{'a})",
       "it holds what is neither a name nor a text"},
      {R"(\sigma_{a\|b = 1}(t))", R"(\|)",
       "no operator of relalg is written with this LaTeX command"},
      {"σ[year = 2 ∧](student)", "]", "a comparison is missing an operand"},
      {"σ[year = ∪](student)", "∪", "a column or a value is expected there"},
      {"π_{sid}(enrolled) ÷ π_{course}(teaches)", "÷",
       "÷ whose divisor's columns are not the dividend's last or first ones, in order"},
  };
  for (const auto& c : cases) {
    const told t = hintsFor(c.line);
    EXPECT_TRUE(t.added) << c.line;
    EXPECT_EQ(t.notes, (std::vector<std::string>{notationNote, std::string("its part \"") + c.part +
                                                                   "\" cannot be read: " + c.why}))
        << c.line;
    EXPECT_EQ(t.hints, std::vector<std::string>{general}) << c.line;
  }
}

// Whether `query` is one bracket expression whose brackets and quotes
// all close, as relalg reads it.
bool wellFormed(const std::string& query) {
  int depth = 0;
  bool quoted = false;
  for (const char c : query) {
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0 && !quoted && !query.empty() && query.back() != ',';
}

// Lines of random pieces, of every length up to 40, each read without
// fault: a query that relalg reads as one expression, or a part named.
TEST(Textbook, RandomLinesAreReadOrTheirFirstUnreadPartNamed) {
  const std::vector<std::string> pieces = {
      "σ",   "π",      "ρ",  "×",       "∪",         "−",         "-",          "⋈",
      "∩",   "÷",      "(",  ")",       "[",         "]",         "{",          "}",
      "_",   ",",      " ",  "student", "enrolled",  "teaches",   "year",       "id",
      "sid", "course", "2",  "'x'",     "\"y'\"",    "=",         "≠",          "<=",
      "∧",   "∨",      "¬",  "and",     R"(\sigma)", R"(\text{)", R"(\bowtie)", "$",
      "→",   "'",      "\\", ";",       "s(a,b)",    "←"};
  std::mt19937 random(20270104);
  std::size_t read = 0;
  std::size_t named = 0;
  for (std::size_t size = 0; size <= 40; ++size) {
    for (int trial = 0; trial < 300; ++trial) {
      std::string line = trial % 2 == 0 ? "σ" : "";
      for (std::size_t i = 0; i < size; ++i) line += pieces[random() % pieces.size()];
      relalg::input in;
      relalg::load(std::string("student") + tables, "input.txt", in);
      const textbookReading r = readTextbook(line, in.tables);
      if (r.query) {
        EXPECT_TRUE(wellFormed(*r.query)) << line << " -> " << *r.query;
        ++read;
      } else {
        EXPECT_FALSE(r.why.empty()) << line;
        EXPECT_NE(line.find(r.unread), std::string::npos) << line;
        ++named;
      }
    }
  }
  EXPECT_GT(read, 30U);
  EXPECT_GT(named, 1000U);
}

TEST(Textbook, ALineLongerThanAnyTextbookHoldsIsNotRead) {
  const std::string line = "σ[a = 1](" + std::string(70000, 't') + ")";
  const told t = hintsFor(line);
  ASSERT_EQ(t.notes.size(), 2U);
  EXPECT_EQ(t.notes[1],
            R"(its part ")" + shown(line) + R"(" cannot be read: it is too long to read)");
  // Just shorter, it is read.
  const std::string shorter = "σ[a = 1](" + std::string(60000, 't') + ")";
  EXPECT_EQ(hintsFor(shorter).hints,
            std::vector<std::string>{
                "relalg writes it as " +
                shown("select(" + std::string(60000, 't') + ",EQ(a,1))", 50 * longestShown)});
}

// A query nested as deeply as a textbook's ever is, is read; one nested
// thousands of levels is not, in a stack of any size.
TEST(Textbook, DeepNestingIsReadUpToALimit) {
  const auto nested = [](std::size_t depth) {
    std::string line;
    for (std::size_t i = 0; i < depth; ++i) line += "σ[a = 1](";
    line += 't';
    return line + std::string(depth, ')');
  };
  relalg::input in;
  relalg::load(std::string("student") + tables, "input.txt", in);
  const textbookReading shallow = readTextbook(nested(200), in.tables);
  ASSERT_TRUE(shallow.query);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += "select(";
  expected += 't';
  for (int i = 0; i < 200; ++i) expected += ",EQ(a,1))";
  EXPECT_EQ(*shallow.query, expected);
  for (const std::size_t depth : {300U, 5000U}) {
    const textbookReading deep = readTextbook(nested(depth), in.tables);
    EXPECT_FALSE(deep.query);
    EXPECT_EQ(deep.why, "it is nested too deeply to read");
  }
}

TEST(Textbook, OnlyALineWithAnOperatorsSignIsTextbookNotation) {
  for (const char* line : {"σ[year = 2](student)", R"(\sigma_{a=1}(t))", R"(\text{a} - \text{b})",
                           "a ∪ b", "a ÷ b", "a ⋈ b", "a × b", "ρ[s](t)", R"(t \cap u)"})
    EXPECT_TRUE(isTextbook(line)) << line;
  // A sign inside quotes is data; SQL, comparisons and a hyphen alone are
  // other slips; a command that only begins like one is none.
  for (const char* line : {"select(t,EQ(name,'σ × ∪'))", "SELECT name FROM t WHERE a = 1",
                           "select(t,year ≥ 2)", "a - b", R"(\sigmas(t))", "project(t,a)"}) {
    EXPECT_FALSE(isTextbook(line)) << line;
    EXPECT_FALSE(hintsFor(line).added) << line;
  }
}

}  // namespace

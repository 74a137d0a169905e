// Queries in textbook notation: the signs of each operator, the join rule
// (an equality across a product's sides makes a join, one within a side
// does not), the bracket rule, and LaTeX's escaping; and every case
// folder's query written in both notations.
#include "explain/notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "diagnostics/textbook.h"
#include "explain/recorder.h"
#include "explain/steps.h"
#include "relalg/core.h"
#include "table/table.h"
#include "tests/files.h"

namespace {

const std::string tables =
    "\n\nstudent(id int, name char, year int)\n1,'ann',2\n\nenrolled(sid int, course char)\n"
    "1,'DB'\n\ncourse(code char, title char)\n'DB','Databases'\n\n"
    "odd_name(a%b int, c char)\n";

std::string written(const std::string& query, notationStyle style) {
  relalg::input in;
  relalg::load(query + tables, "input.txt", in);
  EXPECT_FALSE(in.failure) << query;
  const relalg::query q(in.query);
  const relalg::plan p = relalg::bind(q, in.tables);
  for (const relalg::planStep& s : p.steps()) EXPECT_EQ(s.error, nullptr) << query;
  return notationOf(p, style);
}

TEST(Notation, EachOperatorJoinsAndBracketsAsTextbooksWriteThem) {
  const struct {
    const char* query;
    const char* unicode;
    const char* latex;
  } cases[] = {
      {"project(select(student,EQ(year,2)),name)", "π[name](σ[year = 2](student))",
       R"x(\pi_{\text{name}}(\sigma_{\text{year} = 2}(\text{student})))x"},
      {"rename(student,s(a,b,c))", "ρ[s(a, b, c)](student)",
       R"x(\rho_{\text{s}(\text{a}, \text{b}, \text{c})}(\text{student}))x"},
      // An equality across the sides is a join; the rest a σ over it.
      {"select(product(student,enrolled),AND(EQ(id,sid),GT(year,1)))",
       "σ[year > 1](student ⋈[id = sid] enrolled)",
       R"x(\sigma_{\text{year} > 1}(\text{student} \bowtie_{\text{id} = \text{sid}} )x"
       R"x(\text{enrolled}))x"},
      // Within one side: no join.
      {"select(product(student,enrolled),EQ(id,year))", "σ[id = year](student × enrolled)",
       R"x(\sigma_{\text{id} = \text{year}}(\text{student} \times \text{enrolled}))x"},
      // A chain: each equality joins the products it spans.
      {"select(product(product(student,enrolled),course),AND(EQ(id,sid),EQ(course,code)))",
       "student ⋈[id = sid] enrolled ⋈[course = code] course",
       R"x(\text{student} \bowtie_{\text{id} = \text{sid}} \text{enrolled} )x"
       R"x(\bowtie_{\text{course} = \text{code}} \text{course})x"},
      // Brackets only where the reading needs them.
      {"union(minus(student,student),student)", "student − student ∪ student",
       R"x(\text{student} - \text{student} \cup \text{student})x"},
      {"minus(student,union(student,student))", "student − (student ∪ student)",
       R"x(\text{student} - (\text{student} \cup \text{student}))x"},
      {"product(union(enrolled,enrolled),student)", "(enrolled ∪ enrolled) × student",
       R"x((\text{enrolled} \cup \text{enrolled}) \times \text{student})x"},
      {"select(student,AND(OR(EQ(id,1),NOT(LT(year,2))),NEQ(name,'bo_b')))",
       "σ[(id = 1 ∨ ¬(year < 2)) ∧ name ≠ 'bo_b'](student)",
       R"x(\sigma_{(\text{id} = 1 \lor \lnot (\text{year} < 2)) \land \text{name} \neq )x"
       R"x(\text{'bo\_b'}}(\text{student}))x"},
      // LaTeX's special characters, escaped.
      {"select(odd_name,EQ(c,'50%&#$'))", "σ[c = '50%&#$'](odd_name)",
       R"x(\sigma_{\text{c} = \text{'50\%\&\#\$'}}(\text{odd\_name}))x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(written(c.query, notationStyle::unicode), c.unicode);
    EXPECT_EQ(written(c.query, notationStyle::latex), c.latex);
  }
}

// Whether no step of `p` holds an error.
bool boundWhole(const relalg::plan& p) {
  return std::none_of(p.steps().begin(), p.steps().end(),
                      [](const relalg::planStep& s) { return s.error != nullptr; });
}

// Calls visit(path, loaded input, query, plan) for the query of each case
// folder of relalg, relalg-explain, relalg-check and relalg-sql, and of
// each example, whose input loads and whose query binds without error, and
// for a check's reference query over the same tables.
template <class visitor>
void forEachBoundCase(visitor&& visit) {
  for (const char* dir :
       {"tests/cases", "tests/explain/cases", "tests/check/cases", "tests/sql/cases", "examples"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(RELALG_SOURCE_DIR) / dir)) {
      const std::string input = readOr(entry.path() / "input.txt", "");
      if (input.empty()) continue;
      relalg::input in;
      relalg::load(input, "input.txt", in);
      if (in.failure) continue;
      std::vector<std::string> queries = {in.query};
      if (const std::optional<std::string> reference = readText(entry.path() / "reference.txt"))
        queries.push_back(reference->substr(0, reference->find('\n')));
      for (const std::string& line : queries) {
        const relalg::query q(line);
        if (q.expression() == nullptr) continue;
        const relalg::plan p = relalg::bind(q, in.tables);
        if (boundWhole(p)) visit(entry.path(), in, q, p);
      }
    }
  }
}

// Every case folder's query none of whose steps holds an error is written
// in both notations, on one line.
TEST(Notation, EveryCaseFoldersQueryIsWritten) {
  std::size_t cases = 0;
  forEachBoundCase([&](const std::filesystem::path& path, const relalg::input&,
                       const relalg::query&, const relalg::plan& p) {
    for (const notationStyle style : {notationStyle::unicode, notationStyle::latex}) {
      const std::string text = notationOf(p, style);
      EXPECT_FALSE(text.empty()) << path;
      EXPECT_EQ(text.find('\n'), std::string::npos) << path;
    }
    ++cases;
  });
  EXPECT_GT(cases, 120U);
}

// What a plan does, step by step: each step's word, inputs, name and
// columns, project's kept positions and select's condition terms with
// what each side reads. Two queries that bind to the same shape are the
// same query, however they were spelled.
std::string planShape(const relalg::plan& p) {
  std::string shape;
  for (const relalg::planStep& s : p.steps()) {
    shape += s.word ? spelled(*s.word) : "table";
    for (const std::size_t i : s.inputs()) shape += " <" + std::to_string(i);
    shape += " " + s.name + "(";
    for (const column& c : s.columns()) shape += c.name + " " + c.type + ",";
    shape += ")";
    for (const std::size_t k : s.kept) shape += " " + std::to_string(k);
    for (const relalg::conditionTerm& t : s.condition.terms) {
      shape += " " + spelled(t.word);
      if (!isComparison(t.word)) continue;
      for (const relalg::boundSide& b : t.sides)
        shape += b.column != relalg::boundSide::literal ? "@" + std::to_string(b.column)
                 : t.numbers                            ? "#" + std::to_string(b.number)
                                                        : "'" + std::string(b.item->text);
    }
    shape += "\n";
  }
  return shape;
}

// Whether a condition of `p` compares with a text whose quote is never
// closed.
bool holdsUnclosedText(const relalg::plan& p) {
  for (const relalg::planStep& s : p.steps())
    for (const relalg::conditionTerm& t : s.condition.terms)
      for (const relalg::boundSide& b : t.sides)
        if (isComparison(t.word) && !t.numbers && b.column == relalg::boundSide::literal &&
            std::count(b.item->text.begin(), b.item->text.end(), '\'') % 2 != 0)
          return true;
  return false;
}

// Every case folder's query (and reference), written with --unicode and
// read back as textbook notation, is the same query: it binds to the same
// plan, but for joins, which come back as their recipe, a select over a
// product; it is written the same way, and it gives the same table. The
// LaTeX reads back the same way when no name holds a byte LaTeX's text is
// written with a code for.
TEST(Notation, EveryCaseFoldersQueryReadsBackFromTextbookNotation) {
  std::size_t cases = 0;
  std::size_t joins = 0;
  forEachBoundCase([&](const std::filesystem::path& path, const relalg::input& in,
                       const relalg::query& q, const relalg::plan& p) {
    // A text whose quote is never closed, 'Ada Byron)), has no notation
    // that reads back: every text of textbook notation is closed.
    if (holdsUnclosedText(p)) return;
    SCOPED_TRACE(path.string());
    const relalg::ownedView result = relalg::resultOf(q, in.tables);
    for (const notationStyle style : {notationStyle::unicode, notationStyle::latex}) {
      const std::string written = notationOf(p, style);
      if (style == notationStyle::latex &&
          written.find(R"(\textbackslash{}x)") != std::string::npos)
        continue;
      SCOPED_TRACE(written);
      ASSERT_TRUE(isTextbook(written) || p.size() == 1);
      const textbookReading back = readTextbook(written, in.tables);
      ASSERT_TRUE(back.query) << back.unread << ": " << back.why;
      const relalg::query again(*back.query);
      const relalg::plan p2 = relalg::bind(again, in.tables);
      ASSERT_TRUE(boundWhole(p2)) << *back.query;
      EXPECT_EQ(notationOf(p2, style), written) << *back.query;
      if (written.find(R"(⋈)") == std::string::npos &&
          written.find(R"(\bowtie)") == std::string::npos)
        EXPECT_EQ(planShape(p2), planShape(p)) << *back.query;
      else
        ++joins;
      EXPECT_EQ(relalg::resultOf(again, in.tables)->toString(), result->toString());
    }
    ++cases;
  });
  EXPECT_GT(cases, 120U);
  EXPECT_GT(joins, 10U);
}

// Whether a join is written depends on the equalities placed, never on
// the names: a table named with the join's sign is written as any other.
TEST(Notation, ATableNamedWithTheJoinSignChangesNothingElse) {
  for (const std::string name : {"a", "a⋈"}) {
    std::string text = "select(product(" + name;
    text += ",b),AND(GT(y,0),EQ(x,z)))\n\n";
    text += name;
    text += "(x int, z int)\n\nb(y int)\n";
    relalg::input in;
    relalg::load(text, "input.txt", in);
    ASSERT_FALSE(in.failure) << name;
    const relalg::query q(in.query);
    EXPECT_EQ(notationOf(relalg::bind(q, in.tables), notationStyle::unicode),
              "σ[y > 0 ∧ x = z](" + name + " × b)");
  }
}

// The steps of `query` with their first `rows` rows, as --latex --rows
// (or --unicode --rows) writes them.
std::string stepsWithRows(const std::string& query, std::size_t rows,
                          notationStyle style = notationStyle::latex) {
  relalg::input in;
  relalg::load(query + tables + "2,'bo_b'\n3,'cy'\n", "input.txt", in);
  EXPECT_FALSE(in.failure) << query;
  const relalg::query q(in.query);
  const relalg::plan p = relalg::bind(q, in.tables);
  recorder record(q.parsed(), rows);
  EXPECT_FALSE(relalg::evaluate(in, q, &record).failure) << query;
  std::ostringstream out;
  writeSteps(out, p, record, rows, style);
  return out.str();
}

TEST(Notation, EachStepIsWrittenWithItsFirstRowsAsATabular) {
  // The rows go to odd_name, the last table; each step in the order it
  // finished, its rows cut after the first.
  const std::string steps = stepsWithRows("select(odd_name,GT(a%b,2))", 1);
  EXPECT_EQ(steps, R"(\par\noindent$\text{odd\_name}$: 2 rows\par\nopagebreak\noindent
\begin{tabular}{ll}
\hline
a\%b & c \\
\hline
2 & 'bo\_b' \\
\multicolumn{2}{l}{\dots{} and 1 more row} \\
\hline
\end{tabular}\par\medskip

\par\noindent$\sigma_{\text{a\%b} > 2}(\text{odd\_name})$: 1 row\par\nopagebreak\noindent
\begin{tabular}{ll}
\hline
a\%b & c \\
\hline
3 & 'cy' \\
\hline
\end{tabular}\par\medskip
)");
  // A table without columns keeps a column for its one empty row; all
  // rows shown leave no line for more.
  const std::string none = stepsWithRows("project(odd_name)", recorder::allRows);
  EXPECT_NE(none.find(R"(\pi_{}(\text{odd\_name})$: 1 row)"), std::string::npos) << none;
  EXPECT_NE(none.find(R"(\begin{tabular}{l}
\hline
 \\
\hline
 \\
\hline
)"),
            std::string::npos)
      << none;
  EXPECT_EQ(none.find("more row"), std::string::npos) << none;
}

TEST(Notation, EachStepIsWrittenWithItsFirstRowsInUnicode) {
  EXPECT_EQ(stepsWithRows("select(odd_name,GT(a%b,2))", 1, notationStyle::unicode),
            "odd_name: 2 rows\n"
            "odd_name(a%b int, c char)\n"
            "2,'bo_b'\n"
            "... and 1 more row\n"
            "\n"
            "σ[a%b > 2](odd_name): 1 row\n"
            "odd_name(a%b int, c char)\n"
            "3,'cy'\n");
  // A step without rows is its notation and header alone.
  EXPECT_EQ(stepsWithRows("select(odd_name,GT(a%b,9))", recorder::allRows, notationStyle::unicode),
            "odd_name: 2 rows\n"
            "odd_name(a%b int, c char)\n"
            "2,'bo_b'\n"
            "3,'cy'\n"
            "\n"
            "σ[a%b > 9](odd_name): 0 rows\n"
            "odd_name(a%b int, c char)\n");
}

TEST(Notation, LatexTextEscapesSpecialCharactersAndBytesOutsideAscii) {
  EXPECT_EQ(latexText("a_b%c&d#e$f{g}h"), R"(a\_b\%c\&d\#e\$f\{g\}h)");
  EXPECT_EQ(latexText(R"(\~^)"), R"(\textbackslash{}\textasciitilde{}\textasciicircum{})");
  const char bytes[] = {'J', 'o', 's', '\xC3', '\xA9', '\t', '\0', '\x7F'};
  EXPECT_EQ(latexText(std::string(bytes, sizeof bytes)),
            R"(Jos\textbackslash{}xC3\textbackslash{}xA9\textbackslash{}x09)"
            R"(\textbackslash{}x00\textbackslash{}x7F)");
}

}  // namespace

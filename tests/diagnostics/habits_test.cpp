// The hints for habits from SQL and from textbooks write out the relational
// algebra of the user's own input: an infix comparison as a condition word,
// a simple SQL statement as select and project, another notation's word as
// relalg's operator or recipe.
#include "diagnostics/habits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "relalg/tree.h"

namespace {

TEST(Habits, InfixConditionsAreWrittenWithConditionWords) {
  struct example {
    const char* text;
    std::optional<std::string> words;
  };
  const example examples[] = {
      {"year=2", "EQ(year,2)"},
      {"year == 2", "EQ(year,2)"},
      {"year <> 2", "NEQ(year,2)"},
      {"id!=101", "NEQ(id,101)"},
      {"year<3", "LT(year,3)"},
      {"year <= 3", "LTE(year,3)"},
      {"year>1", "GT(year,1)"},
      {"year >= 1", "GTE(year,1)"},
      {"year ≥ 1", "GTE(year,1)"},
      {"year≤3", "LTE(year,3)"},
      {"id ≠ 101", "NEQ(id,101)"},
      {"name='a=b'", "EQ(name,'a=b')"},
      {"year=2 AND id=3", "AND(EQ(year,2),EQ(id,3))"},
      {"a=1 or b=2 and c=3", "OR(EQ(a,1),AND(EQ(b,2),EQ(c,3)))"},
      {"a=1 AND b=2 AND c=3", "AND(EQ(a,1),AND(EQ(b,2),EQ(c,3)))"},
      {"year", std::nullopt},
      {"=2", std::nullopt},
      {"year=", std::nullopt},
      {"'x=y'", std::nullopt},
      {"a=1 AND b", std::nullopt},
      {"BRAND=1", "EQ(BRAND,1)"},
  };
  for (const example& e : examples) EXPECT_EQ(infixCondition(e.text), e.words) << e.text;
}

// The hints addTableHabitHints() gives the first item of `query`.
std::vector<std::string> tableHints(const std::string& query) {
  const tree parsed(query, '(', ')', ',');
  inputProblem e{"unknown table", 1, 0};
  addTableHabitHints(e, *parsed.root().child(0));
  return e.hints;
}

TEST(Habits, OtherNotationsWordsGetRelalgsOperatorOrRecipe) {
  struct example {
    const char* query;
    const char* hint;
  };
  const example examples[] = {
      {"intersect(a,b)", "relalg has no intersect: the rows in both are minus(a,minus(a,b))"},
      {"INTERSECTION(a,b)", "relalg has no intersection: the rows in both are minus(a,minus(a,b))"},
      {"Join(a,b)",
       "relalg has no join: a join is a select over a product, as in "
       "select(product(a,b),EQ(x,y)) with a column x of the first and y of the second"},
      {"natural_join(a,b)",
       "relalg has no natural_join: a join is a select over a product, as in "
       "select(product(a,b),EQ(x,y)) with a column x of the first and y of the second"},
      {"divide(a,b)",
       "relalg has no divide: it is written with project, product and minus, as "
       "the recipe for it in docs/query-language.md shows"},
      {"division",
       "relalg has no division: it is written with project, product and minus, as "
       "the recipe for it in docs/query-language.md shows"},
      {"except(a,b)", "relalg calls it minus: minus(a,b)"},
      {"Difference(a,select(b,EQ(x,1)))", "relalg calls it minus: minus(a,select(b,EQ(x,1)))"},
      {"times(a,b)", "relalg calls it product: product(a,b)"},
      {"CROSS(a,b)", "relalg calls it product: product(a,b)"},
      {"pi(t,x,y)", "relalg calls it project: project(t,x,y)"},
      {"Sigma(t,EQ(x,1))", "relalg calls it select: select(t,EQ(x,1))"},
      {"rho(t,s(x))", "relalg calls it rename: rename(t,s(x))"},
      {"rho", "relalg calls it rename: rename(...)"},
      {"SELECT name FROM student WHERE year = 2",
       "write it as project(select(student,EQ(year,2)),name)"},
      {"select * from student", "write it as student"},
      {"SELECT name, year FROM student, enrolled WHERE id = sid AND course = 'DB101'",
       "write it as project(select(product(student,enrolled),AND(EQ(id,sid),EQ(course,'DB101'))),"
       "name,year)"},
      // Brackets around a condition or a comparison are SQL's grouping;
      // what the line cannot be read back from is no hint to copy.
      {"SELECT name FROM emp WHERE (salary > 3000)",
       "write it as project(select(emp,GT(salary,3000)),name)"},
      {"SELECT name FROM emp WHERE ((salary > 3000 AND (dept = 10)))",
       "write it as project(select(emp,AND(GT(salary,3000),EQ(dept,10))),name)"},
      {"SELECT name FROM emp WHERE (a = 1 OR b = 2) AND c = 3",
       "write it with select(source,condition), project(source,column,...) and product(a,b)"},
      {"SELECT name FROM student s GROUP BY name",
       "write it with select(source,condition), project(source,column,...) and product(a,b)"},
  };
  for (const example& e : examples)
    EXPECT_EQ(tableHints(e.query), std::vector<std::string>{e.hint}) << e.query;
  for (const char* name : {"emp", "joins", "selection", "selected(a,b)"})
    EXPECT_TRUE(tableHints(name).empty()) << name;
}

TEST(Habits, AnSqlStatementNestedInAQueryIsATableName) {
  const tree parsed("select(SELECT a FROM t,EQ(a,1))", '(', ')', ',');
  inputProblem e{"unknown table", 8, 0};
  addTableHabitHints(e, *parsed.root().child(0)->child(0));
  EXPECT_TRUE(e.hints.empty());
}

}  // namespace

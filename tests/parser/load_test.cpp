#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/parser.h"
#include "relalg/tree.h"

namespace {

struct headerCase {
  std::string line;
  std::vector<column> columns;
};

TEST(MakeSchema, HeaderLines) {
  const std::vector<headerCase> cases = {
      {"emp", {}},
      {"emp(id int, name char(10), dept char)",
       {{"id", "int", ""}, {"name", "char", "10"}, {"dept", "char", ""}}},
      {"t(name char())", {{"name", "char", ""}}},
      {"t(name char(10,20))", {{"name", "char", "10"}}},
      {"t(name char(a(b)))", {{"name", "char", "a"}}},
      {"t(name char( 10))", {{"name", "char", "10"}}},
      {"t(name char(10 ))", {{"name", "char", "10 "}}},
      {"t(id  int)", {{"id", " int", ""}}},
      {"t(id int )", {{"id", "int ", ""}}},
      {"t(id int (5))", {{"id", "int ", "5"}}},
      {"t(id int unsigned)", {{"id", "int unsigned", ""}}},
      {"t(id, )", {{"id", "", ""}, {"", "", ""}}},
  };
  for (const auto& c : cases) {
    const tree t(c.line, '(', ')', ',');
    const schema s = parser::makeSchema(*t.root().child(0));
    ASSERT_EQ(s.size(), c.columns.size()) << c.line;
    for (std::size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].name, c.columns[i].name) << c.line;
      EXPECT_EQ(s[i].type, c.columns[i].type) << c.line;
      EXPECT_EQ(s[i].param, c.columns[i].param) << c.line;
    }
  }
}

const schema emp({{"id", "int", ""}, {"name", "char", "10"}, {"dept", "char", ""}});

TEST(MakeRow, OneValuePerTopLevelItem) {
  const tree t("2, 'smith, j',f(1)", '(', ')', ',');
  const auto r = parser::makeRow(emp, t.root());
  EXPECT_EQ(rowText(*r), "2,'smith, j',f");
  EXPECT_EQ((*r)[0]->type(), "int");
  EXPECT_EQ((*r)[1]->type(), "char");
}

TEST(MakeRow, TooManyItemsRaiseBadScheme) {
  const tree t("1,a,b,c", '(', ')', ',');
  EXPECT_THROW(parser::makeRow(emp, t.root()), table::EBadScheme);
}

TEST(MakeRow, FewerItemsGiveAShorterRow) {
  const tree t("1", '(', ')', ',');
  EXPECT_EQ(parser::makeRow(emp, t.root())->size(), 1U);
}

TEST(MakeRow, BadNumberNamesTextColumnAndPosition) {
  const tree t("  abc,x,y", '(', ')', ',');
  try {
    parser::makeRow(emp, t.root());
    ADD_FAILURE() << "accepted abc";
  } catch (const parser::EInput& e) {
    EXPECT_EQ(e.message, "not a number: abc (column id)");
    EXPECT_EQ(e.column, 3U);
  }
}

}  // namespace

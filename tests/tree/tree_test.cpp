#include "tree/tree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

tree parse(const std::string& line) { return {line, '(', ')', ','}; }

struct bracketCase {
  std::string line;
  std::string form;  // expected bracket form of the whole tree
};

TEST(TreeParse, BracketForms) {
  const std::vector<bracketCase> cases = {
      {"", ""},
      {"   ", "()"},  // one child whose text is empty
      {"f()", "(f)"},
      {"f(,)", "(f)"},
      {"f(,,)", "(f)"},
      {"f(a,,b)", "(f(a,b))"},
      {"f(a,)", "(f(a))"},
      {"(a)", "((a))"},
      {"f (a)", "(f (a))"},
      {"EQ(x ,1)", "(EQ(x ,1))"},
      {"f(a, b, c)", "(f(a,b,c))"},
      {"f(a,b,c)", "(f(a,b,c))"},
      {"'a(b),c'", "('a(b),c')"},
      {"f('it''s')", "(f('it''s'))"},
      {"f('a,b)", "(f('a,b)))"},
      {"a(b)c", "(a(b),c)"},
      {"f(a", "(f(a))"},
      {"\tx", "(\tx)"},
      {"f( ,a)", "(f(,a))"},
      {"x ", "(x )"},
      {"select(a,b)", "(select(a,b))"},
      {"select(AND(EQ(a, 'x'), LT(b, 3)), t)", "(select(AND(EQ(a,'x'),LT(b,3)),t))"},
      {"select(AND(EQ(a,'x'),LT(b,3)),t)", "(select(AND(EQ(a,'x'),LT(b,3)),t))"},
      {"emp(id int, age int, name char(10))", "(emp(id int,age int,name char(10)))"},
      {"a\rb", "(a\rb)"},
      // A ")" with no open bracket ends its token and climbs nowhere.
      {"a)b", "(a,b)"},
      {"a))", "(a)"},
      {")", ""},
      {"f(a))b(c)", "(f(a),b(c))"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.line).toString(), c.form) << "line: " << c.line;
}

TEST(TreeParse, WorkedHeaderLineStructure) {
  const tree t = parse("emp(id int, age int, name char(10))");
  ASSERT_EQ(t.root->children.size(), 1U);
  const node& emp = *t.root->children[0];
  EXPECT_EQ(emp.getText(), "emp");
  EXPECT_EQ(emp.getParent(), t.root.get());
  ASSERT_EQ(emp.children.size(), 3U);
  EXPECT_EQ(emp.children[0]->text, "id int");
  EXPECT_EQ(emp.children[1]->text, "age int");
  EXPECT_EQ(emp.children[2]->text, "name char");
  ASSERT_EQ(emp.children[2]->children.size(), 1U);
  EXPECT_EQ(emp.children[2]->children[0]->text, "10");
  EXPECT_EQ(emp.children[2]->children[0]->getParent(), emp.children[2].get());
  EXPECT_EQ(t.root->getParent(), nullptr);
}

TEST(TreeParse, ColumnsPointAtTextAfterLeadingBlanks) {
  const tree t = parse("select(AND(EQ(a, 'x'), LT(b, 3)), t)");
  std::vector<std::pair<std::string, std::size_t>> seen;
  std::vector<const node*> pending{t.root->children[0].get()};
  while (!pending.empty()) {  // pre-order walk
    const node* n = pending.back();
    pending.pop_back();
    seen.emplace_back(n->text, n->column);
    for (std::size_t i = n->children.size(); i-- > 0;) pending.push_back(n->children[i].get());
  }
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"select", 1}, {"AND", 8}, {"EQ", 12}, {"a", 15}, {"'x'", 18},
      {"LT", 24},    {"b", 27},  {"3", 30},  {"t", 35}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(t.root->column, 0U);
}

TEST(TreeParse, MillionLevelsDeepIsBuiltAndReleased) {
  const std::string line(1000000, '(');
  {
    const tree t = parse(line);
    const node* n = t.root.get();
    std::size_t depth = 0;
    while (!n->children.empty()) {
      n = n->children[0].get();
      ++depth;
    }
    EXPECT_EQ(depth, line.size());
    EXPECT_EQ(t.toString().size(), 2 * line.size());
  }
  const tree closed(std::string(500000, '(') + "x" + std::string(500000, ')'), '(', ')', ',');
  EXPECT_EQ(closed.root->children.size(), 1U);
}

TEST(TrimLeft, RemovesLeadingBlanksOnly) {
  EXPECT_EQ(trimLeft("  a b  "), "a b  ");
  EXPECT_EQ(trimLeft("\t a"), "\t a");
  EXPECT_EQ(trimLeft("    "), "");
  EXPECT_EQ(trimLeft(""), "");
}

TEST(TreeDump, WorkedExample) {
  const std::string expected =
      "\n"
      "`----select\n"
      "     +----AND\n"
      "     |    +----EQ\n"
      "     |    |    +----a\n"
      "     |    |    `----'x'\n"
      "     |    `----LT\n"
      "     |         +----b\n"
      "     |         `----3\n"
      "     `----t\n";
  EXPECT_EQ(parse("select(AND(EQ(a, 'x'), LT(b, 3)), t)").dump(), expected);
}

TEST(TreeDump, EdgeCases) {
  EXPECT_EQ(parse("").dump(), "\n");
  EXPECT_EQ(parse("f(a)").dump(), "\n`----f\n     `----a\n");
  EXPECT_EQ(parse("a(x),b(y),c(z)").dump(),
            "\n+----a\n|    `----x\n+----b\n|    `----y\n`----c\n     `----z\n");
  EXPECT_EQ(parse("f(,   )").dump(), "\n`----f\n     `----\n");

  const node leaf("leaf");
  std::ostringstream out;
  leaf.dump(out, {});
  EXPECT_EQ(out.str(), "leaf\n");
  std::ostringstream nested;
  leaf.dump(nested, {false, true, false});
  EXPECT_EQ(nested.str(), "|         +----leaf\n");
}

}  // namespace

#include "relalg/tree.h"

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
  ASSERT_EQ(t.root().childCount(), 1U);
  const node& emp = *t.root().child(0);
  EXPECT_EQ(emp.getText(), "emp");
  EXPECT_EQ(emp.getParent(), &t.root());
  ASSERT_EQ(emp.childCount(), 3U);
  EXPECT_EQ(emp.child(0)->text, "id int");
  EXPECT_EQ(emp.child(1)->text, "age int");
  EXPECT_EQ(emp.child(2)->text, "name char");
  EXPECT_EQ(emp.child(3), nullptr);
  EXPECT_TRUE(emp.hasChildren(3));
  EXPECT_FALSE(emp.hasChildren(4));
  ASSERT_EQ(emp.child(2)->childCount(), 1U);
  EXPECT_EQ(emp.child(2)->child(0)->text, "10");
  EXPECT_EQ(emp.child(2)->child(0)->getParent(), emp.child(2));
  EXPECT_EQ(t.root().getParent(), nullptr);
  EXPECT_EQ(t.size(), 6U);
}

TEST(TreeParse, ColumnsPointAtTextAfterLeadingBlanks) {
  const tree t = parse("select(AND(EQ(a, 'x'), LT(b, 3)), t)");
  std::vector<std::pair<std::string, std::size_t>> seen;
  std::vector<const node*> pending{t.root().child(0)};
  while (!pending.empty()) {  // pre-order walk
    const node* n = pending.back();
    pending.pop_back();
    seen.emplace_back(n->text, n->column);
    std::vector<const node*> children;
    for (const node& c : n->children()) children.push_back(&c);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"select", 1}, {"AND", 8}, {"EQ", 12}, {"a", 15}, {"'x'", 18},
      {"LT", 24},    {"b", 27},  {"3", 30},  {"t", 35}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(t.root().column, 0U);
}

TEST(TreeParse, MillionLevelsDeepIsBuiltAndReleased) {
  const std::string line(1000000, '(');
  {
    const tree t = parse(line);
    const node* n = &t.root();
    std::size_t depth = 0;
    while (n->child(0) != nullptr) {
      n = n->child(0);
      ++depth;
    }
    EXPECT_EQ(depth, line.size());
    EXPECT_EQ(t.toString().size(), 2 * line.size());
  }
  const tree closed(std::string(500000, '(') + "x" + std::string(500000, ')'), '(', ')', ',');
  EXPECT_EQ(closed.root().childCount(), 1U);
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

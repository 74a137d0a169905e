/*
 * Checks topLevelItems against the full tree parser, which serves as the reference. No expected
 * items are written out, so a new case is just one more line in the list, and a mistake common to
 * both parsers would pass.
 */
#include "tree/items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relalg/tree.h"

namespace {

// topLevelItems must give exactly the root's children of the full parse.
void expectSameAsTree(const std::string& line) {
  const tree parsed(line, '(', ')', ',');
  std::vector<item> items;
  topLevelItems(line, items);
  // Stops here on a count mismatch, since the loop below indexes items by the number of children
  // and could read past the end.
  ASSERT_EQ(items.size(), parsed.root().childCount()) << "line: " << line;
  std::size_t i = 0;
  for (const node& child : parsed.root().children()) {
    EXPECT_EQ(items[i].text, child.text) << "line: " << line;
    EXPECT_EQ(items[i].column, child.column) << "line: " << line;
    ++i;
  }
}

TEST(TopLevelItems, AgreeWithTheTree) {
  // Malformed lines, with surplus or unclosed parentheses and quotes, must agree too. A failed
  // ASSERT returns only from expectSameAsTree, so the lines after it are still tried.
  for (const std::string line : {"",
                                 "   ",
                                 "1,'ann',sales",
                                 "2, 'bob', research",
                                 "3,'smith, j',hr",
                                 "f(1),2(3)",
                                 "a(b)c",
                                 "a)b",
                                 "a))",
                                 ")",
                                 "f(a))b(c)",
                                 "(a)",
                                 "f (a)",
                                 " ,, x ,",
                                 "'a,(b)'",
                                 "f('a,b)",
                                 "f('it''s'), g",
                                 "x(y(z(w)),v),u",
                                 "  \t5,  7 ",
                                 "((((",
                                 "a(b,c)d(e)f",
                                 "'unclosed, (a",
                                 "1,,2"})
    expectSameAsTree(line);
}

}  // namespace

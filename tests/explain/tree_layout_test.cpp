// The layout of a drawn tree, by the page's rule: leaves in consecutive
// slots from the left in preorder, each parent centred above its first and
// last child, a level per generation.
#include "explain/tree_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using parentList = std::vector<std::optional<std::size_t>>;

TEST(TreeLayout, LeavesTakeSlotsInTurnAndParentsAreCentredAboveTheirChildren) {
  const struct {
    parentList parents;
    std::vector<double> x;
    std::vector<std::size_t> level;
    std::size_t slots;
  } cases[] = {
      // One box.
      {{std::nullopt}, {0}, {0}, 1},
      // A chain: every box above the one leaf.
      {{std::nullopt, 0, 1}, {0, 0, 0}, {0, 1, 2}, 1},
      // select(product(a,b),EQ(x,y)): the product between its leaves, the
      // select halfway between the product and the condition, off the
      // middle slot.
      {{std::nullopt, 0, 1, 1, 0}, {1.25, 0.5, 0, 1, 2}, {0, 1, 2, 2, 1}, 3},
      // A parent of three children sits above the middle one.
      {{std::nullopt, 0, 0, 0}, {1, 0, 1, 2}, {0, 1, 1, 1}, 3},
  };
  for (const auto& c : cases) {
    const treeLayout l = layOut(c.parents);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.level, c.level);
    EXPECT_EQ(l.slots, c.slots);
  }
}

TEST(TreeLayout, ADeepLopsidedTreeKeepsEveryParentOverItsChildren) {
  // union(union(union(...,t),t),t): each left child is a union, each right
  // child a leaf, 200 levels down.
  parentList parents = {std::nullopt};
  std::size_t left = 0;
  for (int i = 0; i < 200; ++i) {
    const std::size_t parent = left;
    parents.emplace_back(parent);
    left = parents.size() - 1;
    parents.emplace_back(parent);
  }
  // The last union's left child is a leaf too: it has no children.
  const treeLayout l = layOut(parents);
  EXPECT_EQ(l.deepest, 200U);
  EXPECT_EQ(l.slots, 201U);
  std::vector<std::vector<std::size_t>> children(parents.size());
  for (std::size_t i = 1; i < parents.size(); ++i) children[*parents[i]].push_back(i);
  double leaf = -1;
  for (std::size_t i = 0; i < parents.size(); ++i) {
    if (children[i].empty()) {
      EXPECT_EQ(l.x[i], leaf + 1) << i;
      leaf = l.x[i];
      continue;
    }
    EXPECT_EQ(l.x[i], (l.x[children[i].front()] + l.x[children[i].back()]) / 2) << i;
    for (const std::size_t c : children[i]) EXPECT_EQ(l.level[c], l.level[i] + 1);
  }
}

}  // namespace

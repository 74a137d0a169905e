#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// Where a top-down drawing of a tree puts each box, by the rules of the
// page's drawing (report/report.js), so that a drawing made here looks the
// same: each leaf takes the next slot from the left, each parent is centred
// above its children, and each level is a row below its parent's.
struct treeLayout {
  // Per box, its slot (a parent's may lie halfway between two) and level.
  std::vector<double> x;
  std::vector<std::size_t> level;
  // How many slots the leaves take, at least 1, and the deepest level.
  std::size_t slots = 1;
  std::size_t deepest = 0;
};

// Lays out the boxes of a tree given in preorder, each by its parent's
// index (none for the first, and only for it): a parent comes before its
// children.
treeLayout layOut(const std::vector<std::optional<std::size_t>>& parents);

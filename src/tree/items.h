#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// One top-level item of a line: its text, without leading blanks, as a string_view
// into the line, and the 1-based column where that text starts.
struct item {
  std::string_view text;
  std::size_t column;
};

// Replaces `out` with the top-level items of `line`: exactly the texts and
// columns of the root's children in tree(line, '(', ')', ','), found by the
// same rules without building the deeper nodes, which a row line's reader
// never looks at. The texts point into `line`.
void topLevelItems(std::string_view line, std::vector<item>& out);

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
// never looks at. The texts point into `line`. Returns the number of
// separators at the top level: one fewer than the items, unless the parser
// skipped empty items.
std::size_t topLevelItems(std::string_view line, std::vector<item>& out);

// What a line's brackets, quotes and separators say about how it was meant,
// by the rules of the line parser; every position is a 1-based column, 0
// for none.
struct lineShape {
  // The first ")" that closes no bracket, which the parser skips.
  std::size_t surplusClose = 0;
  // How many "(" are never closed, and where the first of them is.
  std::size_t unclosed = 0;
  std::size_t firstUnclosed = 0;
  // A single quote that is never closed, so that the rest of the line is
  // one text.
  std::size_t openQuote = 0;
  // The first separator of the top level with no item before it, which the
  // parser skips ("1,,3", ",1", "1,").
  std::size_t emptyItem = 0;
};
lineShape shapeOf(std::string_view line, char open, char close, char separator);

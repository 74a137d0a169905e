#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "relalg/relation.h"

// The text of a table's first rows, kept after the table itself is gone:
// what a drawing shows of a step's result. The values' texts lie end to end
// in one string, so that a kept row costs its bytes and two offsets, not an
// allocation per value.
class rowSample {
 public:
  // Keeps the text of every value of `r`.
  void add(relalg::rowRef r);

  // The number of rows kept.
  std::size_t size() const { return rowEnds.size(); }
  // The number of values of the kept row `i`.
  std::size_t width(std::size_t i) const;
  // The text of value `j` of the kept row `i`; j < width(i).
  std::string_view value(std::size_t i, std::size_t j) const;
  // Row `i` as the output file writes it: its values joined by ",".
  std::string line(std::size_t i) const;

 private:
  // The first value of row `i`, as an index into valueEnds.
  std::size_t firstValue(std::size_t i) const { return i == 0 ? 0 : rowEnds[i - 1]; }

  std::string text;
  // Per value, the offset in `text` where it ends.
  std::vector<std::size_t> valueEnds;
  // Per row, the index in valueEnds after its last value.
  std::vector<std::size_t> rowEnds;
};

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "table/row.h"
#include "table/rowset.h"

// The rows of two results compared as the check and the grading compare
// them: both row sets in row order, so one walk in step finds what either
// lacks.

// Walks `a` and `b`, row sets of the same columns, in step, calling
// onlyLeft(r) and onlyRight(r) for the rows that one lacks.
template <class left, class right>
void mergeRows(const rowSet& a, const rowSet& b, left&& onlyLeft, right&& onlyRight) {
  auto x = a.begin();
  auto y = b.begin();
  while (x != a.end() || y != b.end()) {
    const int order = x == a.end() ? 1 : y == b.end() ? -1 : compareRows(**x, **y);
    if (order < 0) {
      onlyLeft(**x);
      ++x;
    } else if (order > 0) {
      onlyRight(**y);
      ++y;
    } else {
      ++x;
      ++y;
    }
  }
}

// The rows that one of `a` and `b`, row sets of the same columns, lacks:
// how many each side has alone, the texts of the first `shown` of each (as
// the output file writes a row), and the value texts of the first row of
// either side.
struct rowsApart {
  std::size_t onlyLeftCount = 0;
  std::size_t onlyRightCount = 0;
  std::vector<std::string> onlyLeft;
  std::vector<std::string> onlyRight;
  std::vector<std::string> witness;
};
rowsApart rowsApartOf(const rowSet& a, const rowSet& b, std::size_t shown);

// Whether `a` and `b`, row sets of the same columns, hold the same rows.
bool sameRows(const rowSet& a, const rowSet& b);

// The text forms of the values of `r`, one per column.
std::vector<std::string> textsOf(const row& r);

#pragma once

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

// Whether `a` and `b`, row sets of the same columns, hold the same rows.
bool sameRows(const rowSet& a, const rowSet& b);

// The text forms of the values of `r`, one per column.
std::vector<std::string> textsOf(const row& r);

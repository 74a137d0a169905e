#pragma once

#include <cstddef>

#include "table/row.h"
#include "table/rowset.h"

// Union and difference of two row sets by one ordered walk over both,
// instead of a lookup per row: both are sorted under the same order, so
// each step compares the two rows in front and moves past the smaller.

// What the walk keeps of the rows of `left` and `right`, which hold values
// of the same classes position by position (rows of one schema).
enum class keep {
  // Every row of either, the left one of two equal rows: union.
  both,
  // The rows of `left` that `right` does not hold: difference.
  leftOnly,
};

// The rows the walk keeps, as a new set. Takes over every container of
// `left` and `right`, which are left empty: a container kept goes into the
// result; one not kept is released (cleared and deleted, its values left
// alone). When memory runs out, every container is released and the error
// passes, so nothing leaks and nothing is released twice.
rowSet mergeRows(rowSet& left, rowSet& right, keep what);

// Whether some row of `left` and some row of `right` agree in their first
// `width` values, which are of the same classes in both: where a lookup of
// a right row among the left rows would compare the value at `width`.
bool prefixesMeet(const rowSet& left, const rowSet& right, std::size_t width);

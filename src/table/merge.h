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
  // Every row of either side, the left one of two equal rows: union.
  either,
  // The rows of `left` that `right` does not hold: difference.
  leftOnly,
};

// One operand of the walk: its rows, and whether their containers are the
// caller's to hand over (a view's own) or belong to a loaded table that a
// view stands for.
struct mergeSide {
  const rowSet& rows;
  bool own;
};

// The rows the walk keeps, as a new set of containers. A kept row of an
// own side goes into the result as it is and one not kept is released
// (cleared and deleted, its values left alone), so every container of an
// own side is taken over; a kept row of the other kind is copied, and its
// container left alone. When memory runs out, every container taken over
// or made is released and the error passes, so nothing leaks and nothing
// is released twice. The caller forgets the own sides' sets afterwards
// without releasing their containers again.
rowSet mergeRows(mergeSide left, mergeSide right, keep what);

// The rows the walk keeps when neither side's containers are the caller's:
// the same containers, which the result lends as the sides do.
rowSet mergeLent(const rowSet& left, const rowSet& right, keep what);

// Whether some row of `left` and some row of `right` agree in their first
// `width` values, which are of the same classes in both: where a lookup of
// a right row among the left rows would compare the value at `width`.
bool prefixesMeet(const rowSet& left, const rowSet& right, std::size_t width);

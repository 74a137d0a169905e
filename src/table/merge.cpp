#include "table/merge.h"

#include "table/table.h"

namespace {

// Puts `r` of `side` into `out`: the container itself when the side is
// own, a copy otherwise.
void keepRow(rowSet& out, row* r, const mergeSide& side) {
  if (side.own) {
    out.append(r);
    return;
  }
  unownedValuesRow copy = copyOf(*r);
  out.append(copy.get());
  static_cast<void>(copy.release());
}

// Lets go of `r` of `side`, which is not kept.
void dropRow(row* r, const mergeSide& side) {
  if (side.own) releaseRow()(r);
}

}  // namespace

rowSet mergeRows(mergeSide left, mergeSide right, keep what) {
  rowSet out;
  auto l = left.rows.begin();
  auto r = right.rows.begin();
  const auto leftEnd = left.rows.end();
  const auto rightEnd = right.rows.end();
  // The rows of either side may lie all over memory.
  rowLookahead leftAhead(left.rows);
  rowLookahead rightAhead(right.rows);
  try {
    while (l != leftEnd || r != rightEnd) {
      const int order = l == leftEnd ? 1 : r == rightEnd ? -1 : compareRows(**l, **r);
      if (order < 0) {
        keepRow(out, *l, left);
        ++l;
        leftAhead.step();
      } else if (order > 0) {
        if (what == keep::either)
          keepRow(out, *r, right);
        else
          dropRow(*r, right);
        ++r;
        rightAhead.step();
      } else {
        // Each container is let go only after the step that may fail.
        if (what == keep::either)
          keepRow(out, *l, left);
        else
          dropRow(*l, left);
        dropRow(*r, right);
        ++l;
        ++r;
        leftAhead.step();
        rightAhead.step();
      }
    }
  } catch (...) {
    for (row* taken : out) releaseRow()(taken);
    for (; l != leftEnd; ++l) dropRow(*l, left);
    for (; r != rightEnd; ++r) dropRow(*r, right);
    out.clear();
    throw;
  }
  return out;
}

bool prefixesMeet(const rowSet& left, const rowSet& right, std::size_t width) {
  auto l = left.begin();
  auto r = right.begin();
  while (l != left.end() && r != right.end()) {
    const int order = compareRows(**l, **r, width);
    if (order == 0) return true;
    if (order < 0)
      ++l;
    else
      ++r;
  }
  return false;
}

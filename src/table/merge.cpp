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

// The walk itself: calls kept(r, side) for each row kept and dropped(r,
// side) for each of the others, the left row of two equal ones first,
// each exactly once while neither raises; leaves `l` and `r` where it got
// to, so that the caller can let go of what it did not reach.
template <class onKept, class onDropped>
void walk(rowSet::iterator& l, rowSet::iterator leftEnd, rowSet::iterator& r,
          rowSet::iterator rightEnd, keep what, onKept&& kept, onDropped&& dropped,
          rowLookahead& leftAhead, rowLookahead& rightAhead) {
  while (l != leftEnd || r != rightEnd) {
    const int order = l == leftEnd ? 1 : r == rightEnd ? -1 : compareRows(**l, **r);
    if (order < 0) {
      kept(*l, 0);
      ++l;
      leftAhead.step();
    } else if (order > 0) {
      if (what == keep::either)
        kept(*r, 1);
      else
        dropped(*r, 1);
      ++r;
      rightAhead.step();
    } else {
      // Each container is let go only after the step that may fail.
      if (what == keep::either)
        kept(*l, 0);
      else
        dropped(*l, 0);
      dropped(*r, 1);
      ++l;
      ++r;
      leftAhead.step();
      rightAhead.step();
    }
  }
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
  const mergeSide* sides[2] = {&left, &right};
  try {
    walk(
        l, leftEnd, r, rightEnd, what,
        [&](row* kept, int side) { keepRow(out, kept, *sides[side]); },
        [&](row* dropped, int side) { dropRow(dropped, *sides[side]); }, leftAhead, rightAhead);
  } catch (...) {
    for (row* taken : out) releaseRow()(taken);
    for (; l != leftEnd; ++l) dropRow(*l, left);
    for (; r != rightEnd; ++r) dropRow(*r, right);
    out.clear();
    throw;
  }
  return out;
}

rowSet mergeLent(const rowSet& left, const rowSet& right, keep what) {
  rowSet out;
  auto l = left.begin();
  auto r = right.begin();
  rowLookahead leftAhead(left);
  rowLookahead rightAhead(right);
  walk(
      l, left.end(), r, right.end(), what, [&](row* kept, int /*side*/) { out.append(kept); },
      [](row* /*dropped*/, int /*side*/) {}, leftAhead, rightAhead);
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

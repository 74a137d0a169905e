#include "table/merge.h"

rowSet mergeRows(rowSet& left, rowSet& right, keep what) {
  rowSet out;
  auto l = left.begin();
  auto r = right.begin();
  try {
    while (l != left.end() || r != right.end()) {
      const int order = l == left.end() ? 1 : r == right.end() ? -1 : compareRows(**l, **r);
      if (order < 0) {
        out.append(*l);
        ++l;
      } else if (order > 0) {
        if (what == keep::both)
          out.append(*r);
        else
          releaseRow()(*r);
        ++r;
      } else {
        // Each container is let go only after the step that may fail.
        if (what == keep::both)
          out.append(*l);
        else
          releaseRow()(*l);
        releaseRow()(*r);
        ++l;
        ++r;
      }
    }
  } catch (...) {
    for (row* taken : out) releaseRow()(taken);
    for (; l != left.end(); ++l) releaseRow()(*l);
    for (; r != right.end(); ++r) releaseRow()(*r);
    out.clear();
    left.clear();
    right.clear();
    throw;
  }
  left.clear();
  right.clear();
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

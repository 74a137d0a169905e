#pragma once

#include <cstddef>
#include <vector>

#include "table/row.h"
#include "table/rowset.h"
#include "table/sort.h"

// Rows made in any order to be sorted at once: a sort costs less than a
// descent to a random place in a row set for each. The object owns the
// rows until sorted() hands them on, and releases (clears and deletes,
// their values left alone) those it still holds when it goes, as when
// memory runs out halfway.
class gatheredRows {
 public:
  gatheredRows() = default;
  gatheredRows(const gatheredRows&) = delete;
  gatheredRows& operator=(const gatheredRows&) = delete;
  ~gatheredRows();

  void reserve(std::size_t n) { rows.reserve(n); }
  std::size_t size() const { return rows.size(); }
  // Takes `r`; on std::bad_alloc its row is released.
  void add(unownedValuesRow r);
  // The row added last, which the object owns.
  const row* back() const { return rows.back().r; }
  // The rows, of `width` values each, in row order and each once, as a
  // set whose containers are the caller's; the repeats are released, and
  // the object is left empty.
  rowSet sorted(std::size_t width);

 private:
  std::vector<keyedRow> rows;
};

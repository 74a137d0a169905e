#pragma once

#include <cstddef>
#include <deque>

#include "table/copier.h"
#include "table/row.h"
#include "table/sort.h"
#include "table/table.h"

// Fills an empty loaded table with rows given one at a time, in any order:
// each row is copied, values and all, into the table's storage as it comes,
// so that nothing else has to keep it, and finish() sorts the copies under
// rowLess and makes them the table's rows, one of each run of equal rows.
// The copies are listed in blocks that are freed as the row set grows, so
// that the two never hold every row at once, and sorted in place.
//
// Rows given but not yet made the table's lie in the storage only: when
// memory runs out, or the filler goes without finish(), the table keeps the
// rows it had, and the storage frees the others with the table.
class tableFiller {
 public:
  // Precondition: `into` is a loaded table without rows, and outlives the
  // filler.
  explicit tableFiller(table& into);

  // Copies `r`, a row that fits the table's schema. Raises std::bad_alloc
  // when memory runs out.
  void add(const row& r);
  // Makes the rows given so far the table's rows, in row order. Raises
  // std::bad_alloc when memory runs out.
  void finish();

 private:
  table& filled;
  rowCopier copier;
  std::deque<row*> staged;
};

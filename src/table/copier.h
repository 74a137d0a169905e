#pragma once

#include <cstddef>
#include <vector>

#include "table/row.h"
#include "table/storage.h"

// Makes copies of rows, values and all, in a storage, in the order they are
// asked for: each container is followed by its value pointers and then by
// the values it does not share, so that walking the rows in that order
// walks the storage forwards. A value equal to one copied lately at the
// same position is shared instead of made again, which leaves a column of
// few distinct values almost nothing to hold; the storage owns every value
// however many rows point to it.
class rowCopier {
 public:
  // For rows of `width` values of the same classes position by position
  // (the rows of one table), copied into `into`, which must outlive every
  // copy.
  rowCopier(storage& into, std::size_t width);

  // A container in the storage pointing to copies of r's values; deleting
  // it does nothing (row::inStorage). Raises std::bad_alloc when memory runs
  // out; what was made by then stays in the storage until it goes.
  row* copy(const row& r);

 private:
  // How many values per position may be shared, picked by a hash: 256,
  // fewer for rows so wide that the slots of all positions would pass
  // `slotBudget`, and at least one.
  static constexpr std::size_t mostSlots = 256;
  static constexpr std::size_t slotBudget = std::size_t{1} << 16;

  field* copyValue(const field& value, std::size_t position);

  storage& memory;
  std::size_t width;
  std::size_t slots;
  // Per position, `slots` values lately made there, or nullptr; made with
  // the first copy, so that a table without rows holds none.
  std::vector<field*> recent;
  // The values of the row being copied.
  std::vector<field*> made;
};

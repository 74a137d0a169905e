#include "table/gathered.h"

#include <cstdint>
#include <utility>

gatheredRows::~gatheredRows() {
  for (const keyedRow& k : rows)
    if (k.r != nullptr) releaseRow()(k.r);
}

void gatheredRows::add(unownedValuesRow r) {
  const std::uint64_t key = r->size() == 0 ? 0 : partKey(*r, 0, 0);
  // The room first: if it cannot be had, `r` releases its row as it goes.
  rows.emplace_back();
  rows.back() = {key, r.release()};
}

rowSet gatheredRows::sorted(std::size_t width) {
  sortKeyed(rows.begin(), rows.end(), width, releaseRow());
  rowSet out;
  try {
    for (keyedRow& k : rows) {
      if (k.r == nullptr) continue;
      out.append(k.r);
      k.r = nullptr;
    }
  } catch (...) {
    // Those not yet moved go with the object.
    for (row* r : out) releaseRow()(r);
    throw;
  }
  rows.clear();
  return out;
}

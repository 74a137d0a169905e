#include "table/row.h"

#include <algorithm>

valueList::~valueList() {
  if (data != local) delete[] data;
}

void valueList::reserve(std::size_t n) {
  if (n <= capacity) return;
  auto* bigger = new field*[n];
  std::copy(data, data + count, bigger);
  if (data != local) delete[] data;
  data = bigger;
  capacity = static_cast<std::uint32_t>(n);
}

row::~row() {
  for (field* value : values) delete value;
}

bool rowLess::operator()(const row* a, const row* b) const {
  const std::size_t shared = a->size() < b->size() ? a->size() : b->size();
  for (std::size_t i = 0; i < shared; ++i) {
    // The first position where a[i] != b[i] decides by a[i] < b[i]; one
    // three-way comparison answers both, raising where they would.
    const int order = compare(*a->values[i], *b->values[i]);
    if (order != 0) return order < 0;
  }
  return a->size() < b->size();
}

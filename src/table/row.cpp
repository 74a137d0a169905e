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

int compareRows(const row& a, const row& b, std::size_t width) {
  const std::size_t shared = std::min({a.size(), b.size(), width});
  for (std::size_t i = 0; i < shared; ++i) {
    // The first position where a[i] != b[i] decides by a[i] < b[i]; one
    // three-way comparison answers both, raising where they would.
    const int order = compare(*a.values[i], *b.values[i]);
    if (order != 0) return order;
  }
  const std::size_t lengthA = std::min(a.size(), width);
  const std::size_t lengthB = std::min(b.size(), width);
  return lengthA < lengthB ? -1 : (lengthB < lengthA ? 1 : 0);
}

bool rowLess::operator()(const row* a, const row* b) const { return compareRows(*a, *b) < 0; }

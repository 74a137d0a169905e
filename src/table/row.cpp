#include "table/row.h"

#include <algorithm>
#include <new>

valueList::valueList(field** values, std::size_t n)
    : data(values), count(static_cast<std::uint32_t>(n)), capacity(n), arrayElsewhere(1) {
  assert(n <= largest);
}

valueList::~valueList() {
  if (arrayElsewhere == 0) blocks::give(data, capacity * pointerBytes);
}

void valueList::reserve(std::size_t n) {
  if (n <= capacity) return;
  assert(arrayElsewhere == 0 && "an array that lies elsewhere never grows");
  if (n > largest) throw std::bad_alloc();
  auto* bigger = static_cast<field**>(blocks::take(n * pointerBytes));
  std::copy(data, data + count, bigger);
  blocks::give(data, capacity * pointerBytes);
  data = bigger;
  capacity = static_cast<std::uint32_t>(n);
  arrayElsewhere = 0;
}

row::~row() {
  for (field* value : values) delete value;
}

row* row::placeIn(void* space, field* const* values, std::size_t n) {
  auto* trailing = reinterpret_cast<field**>(static_cast<char*>(space) + sizeof(row));
  std::copy(values, values + n, trailing);
  return ::new (space) row(trailing, n);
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

#include "table/row.h"

#include <algorithm>
#include <cstring>
#include <new>

valueList::valueList(inPlace /*tag*/, field* const* values, std::size_t n)
    : count(static_cast<std::uint32_t>(n)), capacity(n), arrayInPlace(1) {
  assert(n <= largest);
  assert(reinterpret_cast<char*>(&data) == reinterpret_cast<char*>(this) + arrayOffset &&
         "the array in place starts where the array pointer lies");
  // Through memcpy, which may alias the array pointer these bytes held.
  if (n > 0) std::memcpy(reinterpret_cast<char*>(this) + arrayOffset, values, n * pointerBytes);
}

valueList::~valueList() {
  if (arrayInPlace == 0) blocks::give(data, capacity * pointerBytes);
}

void valueList::reserve(std::size_t n) {
  if (n <= capacity) return;
  assert(arrayInPlace == 0 && "an array in place never grows");
  if (n > largest) throw std::bad_alloc();
  auto* bigger = static_cast<field**>(blocks::take(n * pointerBytes));
  std::copy(data, data + count, bigger);
  blocks::give(data, capacity * pointerBytes);
  data = bigger;
  capacity = static_cast<std::uint32_t>(n);
}

row::~row() {
  for (field* value : values) delete value;
}

row* row::placeIn(void* space, field* const* values, std::size_t n) {
  return ::new (space) row(values, n);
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

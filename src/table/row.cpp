#include "table/row.h"

row::~row() {
  for (field* value : values) delete value;
}

bool rowLess::operator()(const row* a, const row* b) const {
  const std::size_t shared = a->size() < b->size() ? a->size() : b->size();
  for (std::size_t i = 0; i < shared; ++i) {
    // a[i] != b[i] is (a[i] < b[i]) || (b[i] < a[i]); answering from the
    // first half saves a comparison and raises exactly where it would.
    const field& x = *a->values[i];
    const field& y = *b->values[i];
    if (x < y) return true;
    if (y < x) return false;
  }
  return a->size() < b->size();
}

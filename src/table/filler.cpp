#include "table/filler.h"

#include <cassert>

tableFiller::tableFiller(table& into) : filled(into), copier(into.memory, into.columns().size()) {
  assert(into.rows_.empty() && into.owner == table::valueOwner::table);
}

void tableFiller::add(const row& r) {
  assert(filled.fits(r));
  staged.push_back(copier.copy(r));
}

void tableFiller::finish() {
  // A row equal to another stays in the storage, which frees it with the
  // table.
  sortRowPointers(staged, filled.columns().size(), [](const row*) {});
  // Each entry leaves before the row set grows by it, so that the blocks of
  // the entries are freed as the row set takes their place.
  while (!staged.empty()) {
    row* next = staged.front();
    staged.pop_front();
    if (next != nullptr) filled.rows_.append(next);
  }
}

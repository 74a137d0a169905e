/*
 * Builds a row's sort key, taking the column's class from that row.
 */
#include "table/sort.h"

std::uint64_t partKey(const row& r, std::size_t column, std::size_t offset) {
  const bool text = sorting::isText(r, column);
  assert(text || offset == 0);
  return sorting::keyOf(r, column, text, offset);
}

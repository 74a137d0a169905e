#include "table/sort.h"

#include <algorithm>
#include <cstdint>
#include <string>

// An integer maps to its number shifted to unsigned; a text to its first
// eight bytes read as a big-endian number, zeros filling a shorter text.
std::uint64_t sortKey(const row& r) {
  if (r.size() == 0) return 0;
  const field& first = *r[0];
  if (&first.type() == &integer::typeWord) {
    const auto number = static_cast<std::uint32_t>(static_cast<const integer&>(first).value);
    return number ^ 0x80000000U;
  }
  const std::string_view text = static_cast<const char10&>(first).value();
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0U);
  return key;
}

namespace {

struct keyed {
  std::uint64_t key;
  std::size_t index;
};

}  // namespace

void sortRows(std::vector<std::unique_ptr<row>>& rows) {
  std::vector<keyed> order(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) order[i] = {sortKey(*rows[i]), i};
  std::stable_sort(order.begin(), order.end(), [&rows](const keyed& a, const keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return rowLess()(rows[a.index].get(), rows[b.index].get());
  });
  std::vector<std::unique_ptr<row>> sorted;
  sorted.reserve(rows.size());
  for (const keyed& k : order) sorted.push_back(std::move(rows[k.index]));
  rows = std::move(sorted);
}

#include "table/sort.h"

#include <string_view>

std::uint64_t partKey(const row& r, std::size_t column, std::size_t offset) {
  const field& value = *r[column];
  if (&value.type() == &integer::typeWord) {
    const auto number = static_cast<std::uint32_t>(static_cast<const integer&>(value).value);
    return number ^ 0x80000000U;
  }
  std::string_view rest = static_cast<const char10&>(value).value();
  rest.remove_prefix(std::min(offset, rest.size()));
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 7; ++i)
    key = (key << 8) | (i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0U);
  // A text that ends within these bytes comes before a longer one that
  // agrees with it and its filling zeros.
  return (key << 8) | std::min<std::size_t>(rest.size(), 8);
}

#include "table/copier.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Spreads a value over the slots: the number for an integer, for a text
// its length and up to its first 16 bytes.
std::size_t hashOf(const field& value) {
  std::uint64_t h = 0;
  if (&value.type() == &integer::typeWord) {
    h = static_cast<std::uint32_t>(static_cast<const integer&>(value).value);
  } else {
    const std::string_view text = static_cast<const char10&>(value).value();
    h = text.size();
    for (const char c : text.substr(0, 16)) h = h * 31 + static_cast<unsigned char>(c);
  }
  return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ULL) >> 58);
}

}  // namespace

rowCopier::rowCopier(storage& into, std::size_t rowWidth)
    : memory(into), width(rowWidth), recent(rowWidth * slots, nullptr) {
  made.reserve(width);
}

field* rowCopier::copyValue(const field& value, std::size_t position) {
  static_assert(slots == 64, "hashOf() picks one of 64 slots");
  field*& slot = recent[position * slots + hashOf(value)];
  if (slot != nullptr && compare(*slot, value) == 0) return slot;
  field* fresh = nullptr;
  if (&value.type() == &integer::typeWord) {
    fresh = new (memory.take(sizeof(integer))) integer(static_cast<const integer&>(value).value);
  } else {
    std::string_view text = static_cast<const char10&>(value).value();
    // A text too long for the value itself lies in the storage beside it.
    void* space = memory.take(sizeof(char10));
    if (text.size() > char10::inPlaceBytes) {
      auto* kept = static_cast<char*>(memory.take(text.size()));
      std::memcpy(kept, text.data(), text.size());
      text = {kept, text.size()};
    }
    fresh = new (space) char10(char10::borrowed{text});
  }
  slot = fresh;
  return fresh;
}

row* rowCopier::copy(const row& r) {
  assert(r.size() == width);
  void* space = memory.take(sizeof(row) + width * valueList::pointerBytes);
  made.clear();
  for (std::size_t i = 0; i < width; ++i) made.push_back(copyValue(*r[i], i));
  return row::placeIn(space, made.data(), width);
}

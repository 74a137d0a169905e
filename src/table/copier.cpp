#include "table/copier.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Spreads a value over `slots` slots, a power of two up to 256: the number
// for an integer, for a text its length and up to its first 16 bytes.
std::size_t hashOf(const field& value, bool text, std::size_t slots) {
  std::uint64_t h = 0;
  if (text) {
    const std::string_view bytes = static_cast<const char10&>(value).value();
    h = bytes.size();
    for (const char c : bytes.substr(0, 16)) h = h * 31 + static_cast<unsigned char>(c);
  } else {
    h = static_cast<std::uint32_t>(static_cast<const integer&>(value).value);
  }
  return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ULL) >> 56) & (slots - 1);
}

// Whether two values of the class that `text` names are equal.
bool sameValue(const field& a, const field& b, bool text) {
  if (text) return static_cast<const char10&>(a).value() == static_cast<const char10&>(b).value();
  return static_cast<const integer&>(a).value == static_cast<const integer&>(b).value;
}

}  // namespace

rowCopier::rowCopier(storage& into, std::size_t rowWidth)
    : memory(into), width(rowWidth), slots(mostSlots) {
  while (slots > 1 && slots * width > slotBudget) slots /= 2;
}

field* rowCopier::copyValue(const field& value, std::size_t position) {
  static_assert(mostSlots == 256, "hashOf() picks one of at most 256 slots");
  // The class is asked once: a slot holds values of its position only, and
  // every row has the same classes position by position.
  const bool text = &value.type() == &char10::typeWord;
  field*& slot = recent[position * slots + hashOf(value, text, slots)];
  if (slot != nullptr && sameValue(*slot, value, text)) return slot;
  field* fresh = nullptr;
  if (!text) {
    fresh = new (memory.take(sizeof(integer))) integer(static_cast<const integer&>(value).value);
  } else {
    std::string_view bytes = static_cast<const char10&>(value).value();
    // A text too long for the value itself lies in the storage beside it.
    void* space = memory.take(sizeof(char10));
    if (bytes.size() > char10::inPlaceBytes) {
      auto* kept = static_cast<char*>(memory.take(bytes.size()));
      std::memcpy(kept, bytes.data(), bytes.size());
      bytes = {kept, bytes.size()};
    }
    fresh = new (space) char10(char10::unownedText{bytes});
  }
  slot = fresh;
  return fresh;
}

row* rowCopier::copy(const row& r) {
  assert(r.size() == width);
  if (recent.empty()) {
    recent.assign(width * slots, nullptr);
    made.reserve(width);
  }
  void* space = memory.take(row::bytesInStorage(width));
  made.clear();
  for (std::size_t i = 0; i < width; ++i) made.push_back(copyValue(*r[i], i));
  return row::placeIn(space, made.data(), width);
}

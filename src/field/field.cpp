/*
 * Builds, orders and prints the two kinds of table value. A text lies in the value itself or
 * behind a pointer stored among the same bytes, and the length word, whose top bit is an ownership
 * flag, tells reading and destruction which case holds. The comparison operators all lead back to
 * one three-way comparison, which tells the classes apart by the address of their type word.
 */
#include "field/field.h"

#include <charconv>
#include <memory>
#include <new>
#include <utility>

const std::string char10::typeWord = "char";
const std::string integer::typeWord = "int";

char10::char10(std::string_view text) : length(0), bytes{} {
  // The length must fit in 31 bits, because the top bit of its field is the ownership flag.
  if (text.size() > largestText) throw std::bad_alloc();
  if (text.size() > inPlaceBytes) {
    std::unique_ptr<char[]> copy(new char[text.size()]);
    std::memcpy(copy.get(), text.data(), text.size());
    keepPointer(copy.release());
  } else if (!text.empty()) {
    std::memcpy(bytes, text.data(), text.size());
  }
  length = static_cast<std::uint32_t>(text.size());
}

char10::char10(unownedText text) : length(0), bytes{} {
  const std::string_view kept = text.kept;
  if (kept.size() > largestText) throw std::bad_alloc();
  if (kept.size() > inPlaceBytes) {
    keepPointer(kept.data());
    // A kept text of 20 bytes gives 0x80000014 here; value() masks the flag off and reads 20.
    length = static_cast<std::uint32_t>(kept.size()) | notOwned;
  } else {
    if (!kept.empty()) std::memcpy(bytes, kept.data(), kept.size());
    length = static_cast<std::uint32_t>(kept.size());
  }
}

void char10::keepPointer(const char* text) {
  std::memcpy(bytes + pointerOffset, &text, sizeof text);
}

char10::~char10() {
  // A short text never carries the flag, and its bytes are characters rather than a pointer, so
  // only a long text that the value owns reaches the delete.
  if ((length & notOwned) != 0 || length <= inPlaceBytes) return;
  char* text = nullptr;
  std::memcpy(&text, bytes + pointerOffset, sizeof text);
  delete[] text;
}

integer::integer(std::int32_t number) : value(number) {}

// Hands back the address of the class's own word, not of `word`, so that the result can be
// compared by pointer with type().
const std::string* knownTypeWord(std::string_view word) {
  if (word == char10::typeWord) return &char10::typeWord;
  if (word == integer::typeWord) return &integer::typeWord;
  return nullptr;
}

std::string field::toString() const {
  digitBuffer digits;
  return std::string(textOf(*this, digits));
}

bool field::less(const field& other) const { return compare(*this, other) < 0; }

int compare(const field& left, const field& right) {
  // The type word's address identifies the class without a dynamic_cast.
  if (&left.type() != &right.type()) throw field::EType();
  if (&left.type() == &integer::typeWord) {
    const std::int32_t a = static_cast<const integer&>(left).value;
    const std::int32_t b = static_cast<const integer&>(right).value;
    // Subtracting instead could overflow, as with -2147483648 and 1.
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  // std::string_view compares through char_traits<char>, which orders bytes
  // as unsigned values, and a prefix comes first.
  return static_cast<const char10&>(left).value().compare(
      static_cast<const char10&>(right).value());
}

std::string_view textOf(const field& value, digitBuffer& digits) {
  if (&value.type() == &char10::typeWord) return static_cast<const char10&>(value).value();
  return numberText(static_cast<const integer&>(value).value, digits);
}

bool operator<(const field& left, const field& right) { return left.less(right); }
// Equal values need both calls of less() to settle this; 2 and 3 are settled by the first.
bool operator!=(const field& left, const field& right) { return left < right || right < left; }
bool operator==(const field& left, const field& right) { return !(left != right); }
bool operator<=(const field& left, const field& right) { return left < right || left == right; }
bool operator>(const field& left, const field& right) { return !(left <= right); }
bool operator>=(const field& left, const field& right) { return left > right || left == right; }

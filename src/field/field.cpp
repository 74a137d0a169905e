#include "field/field.h"

#include <charconv>
#include <utility>

const std::string char10::typeWord = "char";
const std::string integer::typeWord = "int";

char10::char10(std::string text) : value(std::move(text)) {}

integer::integer(std::int32_t number) : value(number) {}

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
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned values, and a prefix comes first.
  return static_cast<const char10&>(left).value.compare(static_cast<const char10&>(right).value);
}

std::string_view textOf(const field& value, digitBuffer& digits) {
  if (&value.type() == &char10::typeWord) return static_cast<const char10&>(value).value;
  char* const end =
      std::to_chars(digits, digits + sizeof digits, static_cast<const integer&>(value).value).ptr;
  return {digits, static_cast<std::size_t>(end - digits)};
}

bool operator<(const field& left, const field& right) { return left.less(right); }
bool operator!=(const field& left, const field& right) { return left < right || right < left; }
bool operator==(const field& left, const field& right) { return !(left != right); }
bool operator<=(const field& left, const field& right) { return left < right || left == right; }
bool operator>(const field& left, const field& right) { return !(left <= right); }
bool operator>=(const field& left, const field& right) { return left > right || left == right; }

#include "field/field.h"

#include <charconv>
#include <utility>

const std::string char10::typeWord = "char";
const std::string integer::typeWord = "int";

char10::char10(std::string text) : value(std::move(text)) {}

bool char10::less(const field& other) const {
  // The type word's address identifies the class without a dynamic_cast.
  if (&other.type() != &typeWord) throw EType();
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned values, and a prefix comes first.
  return value < static_cast<const char10&>(other).value;
}

integer::integer(std::int32_t number) : value(number) {}

std::string integer::toString() const { return std::to_string(value); }

bool integer::less(const field& other) const {
  if (&other.type() != &typeWord) throw EType();
  return value < static_cast<const integer&>(other).value;
}

int compare(const field& left, const field& right) {
  if (&left.type() != &right.type()) throw field::EType();
  if (&left.type() == &integer::typeWord) {
    const std::int32_t a = static_cast<const integer&>(left).value;
    const std::int32_t b = static_cast<const integer&>(right).value;
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  return static_cast<const char10&>(left).value.compare(static_cast<const char10&>(right).value);
}

void appendText(const field& value, std::string& out) {
  if (&value.type() == &char10::typeWord) {
    out += static_cast<const char10&>(value).value;
    return;
  }
  char digits[16];
  char* const end =
      std::to_chars(digits, digits + sizeof digits, static_cast<const integer&>(value).value).ptr;
  out.append(digits, end);
}

bool operator<(const field& left, const field& right) { return left.less(right); }
bool operator!=(const field& left, const field& right) { return left < right || right < left; }
bool operator==(const field& left, const field& right) { return !(left != right); }
bool operator<=(const field& left, const field& right) { return left < right || left == right; }
bool operator>(const field& left, const field& right) { return !(left <= right); }
bool operator>=(const field& left, const field& right) { return left > right || left == right; }

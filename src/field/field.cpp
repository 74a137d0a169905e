#include "field/field.h"

#include <utility>

const std::string char10::typeWord = "char";
const std::string integer::typeWord = "int";

char10::char10(std::string text) : field(typeWord), value(std::move(text)) {}

bool char10::less(const field& other) const {
  // The type word's address identifies the class without a dynamic_cast.
  if (&other.type != &typeWord) throw EType();
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned values, and a prefix comes first.
  return value < static_cast<const char10&>(other).value;
}

integer::integer(std::int32_t number) : field(typeWord), value(number) {}

std::string integer::toString() const { return std::to_string(value); }

bool integer::less(const field& other) const {
  if (&other.type != &typeWord) throw EType();
  return value < static_cast<const integer&>(other).value;
}

bool operator<(const field& left, const field& right) { return left.less(right); }
bool operator!=(const field& left, const field& right) { return left < right || right < left; }
bool operator==(const field& left, const field& right) { return !(left != right); }
bool operator<=(const field& left, const field& right) { return left < right || left == right; }
bool operator>(const field& left, const field& right) { return !(left <= right); }
bool operator>=(const field& left, const field& right) { return left > right || left == right; }

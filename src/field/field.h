#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "field/blocks.h"

// A value held in a table: a text (`char10`) or a signed 32-bit whole number
// (`integer`). Values live on the heap and are handled through `field`
// pointers; whoever owns one deletes it through this base class.
class field {
 public:
  // Raised by less() when the two values are of different classes.
  class EType {};

  virtual ~field() = default;
  // The text form: a text as it stands, a number in decimal with a leading
  // "-" when negative.
  std::string toString() const;
  // Whether this value is strictly less than `other`; raises EType when
  // `other` is of the other class.
  bool less(const field& other) const;
  // "char" or "int": a word in static storage, so that its address also
  // tells the class. A function rather than a stored member, which would
  // cost every value a pointer.
  virtual const std::string& type() const = 0;

  field(const field&) = delete;
  field& operator=(const field&) = delete;

  // Values come from the small-object blocks: a table holds millions.
  static void* operator new(std::size_t size) { return blocks::take(size); }
  static void operator delete(void* block, std::size_t size) noexcept { blocks::give(block, size); }

 protected:
  field() = default;
};

// A text of any length and any bytes, quotes included when the input had them.
class char10 final : public field {
 public:
  static const std::string typeWord;  // "char"

  explicit char10(std::string text);
  const std::string& type() const override { return typeWord; }

  const std::string value;
};

class integer final : public field {
 public:
  static const std::string typeWord;  // "int"

  explicit integer(std::int32_t number);
  const std::string& type() const override { return typeWord; }

  const std::int32_t value;
};

// The static type word (char10::typeWord or integer::typeWord) that equals
// `word`, or nullptr when no class of value has that word.
const std::string* knownTypeWord(std::string_view word);

// The order of values: negative when left < right, zero when neither is
// less, positive otherwise; raises field::EType for values of different
// classes. Texts compare byte by byte as unsigned bytes, a prefix first;
// numbers by value. less() and the row ordering are both this.
int compare(const field& left, const field& right);

// Room for the text form of any integer: "-2147483648" is the longest.
using digitBuffer = char[12];
// The text form of `value` (what toString() returns) as a string_view: into the
// value itself for a text, into `digits` for a number. Makes no allocation,
// so that a table can be written when memory has run out.
std::string_view textOf(const field& value, digitBuffer& digits);

// The six comparisons, each built on less() and on the ones before it, so a
// char10 and an integer raise field::EType from every one of them.
bool operator<(const field& left, const field& right);
bool operator!=(const field& left, const field& right);
bool operator==(const field& left, const field& right);
bool operator<=(const field& left, const field& right);
bool operator>(const field& left, const field& right);
bool operator>=(const field& left, const field& right);

static_assert(alignof(char10) <= alignof(void*) && alignof(integer) <= alignof(void*),
              "values come from blocks aligned as pointers are");

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "field/blocks.h"

// A value held in a table: a text (`char10`) or a signed 32-bit whole number
// (`integer`). Values live on the heap and are handled through `field`
// pointers; whoever owns one deletes it through this base class.
class field {
 public:
  // Raised by less() when the two values are of different classes.
  class EType {};

  virtual std::string toString() const = 0;
  virtual ~field() = default;
  // Whether this value is strictly less than `other`; raises EType when
  // `other` is of the other class.
  virtual bool less(const field& other) const = 0;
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
  std::string toString() const override { return value; }
  bool less(const field& other) const override;
  const std::string& type() const override { return typeWord; }

  const std::string value;
};

class integer final : public field {
 public:
  static const std::string typeWord;  // "int"

  explicit integer(std::int32_t number);
  std::string toString() const override;
  bool less(const field& other) const override;
  const std::string& type() const override { return typeWord; }

  const std::int32_t value;
};

// Orders `left` against `right`: negative when left < right, zero when
// neither is less, positive otherwise; raises field::EType for values of
// different classes. The same answers as less() called both ways, in one
// step and without a virtual call, for the row ordering's inner loop.
int compare(const field& left, const field& right);

// Appends the text form of `value` (its toString()) to `out`, without the
// temporary string, for writing large tables.
void appendText(const field& value, std::string& out);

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

#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // Values made in memory that someone else holds and frees (a loaded
  // table's storage, a row being checked): such a value is never deleted;
  // its maker ends it, if at all, without freeing its memory.
  static void* operator new(std::size_t /*size*/, void* place) noexcept { return place; }
  static void operator delete(void* /*block*/, void* /*place*/) noexcept {}

 protected:
  field() = default;
};

// A text of any length and any bytes, quotes included when the input had them.
// A text of up to `inPlaceBytes` bytes lies in the value itself; a longer one
// lies in an array of its own, which the value owns and deletes, or, for a
// value that a loaded table made in its own memory (storage.h), in that
// table's memory, which the value never releases.
class char10 final : public field {
 public:
  static const std::string typeWord;  // "char"
  static constexpr std::size_t inPlaceBytes = 12;
  // Texts of more bytes than this cannot be held; raises std::bad_alloc.
  static constexpr std::size_t largestText = 0x7FFFFFFF;

  // A value holding a copy of `text`. Raises std::bad_alloc when memory runs
  // out or the text is longer than largestText.
  explicit char10(std::string_view text);
  // A value whose text is `kept` itself when it is longer than
  // inPlaceBytes: `kept` must outlive the value, which never releases it.
  // Shorter texts are copied into the value.
  struct unownedText {
    std::string_view kept;
  };
  explicit char10(unownedText text);
  ~char10() override;
  const std::string& type() const override { return typeWord; }

  // The text, valid as long as the value.
  std::string_view value() const {
    const std::size_t n = length & lengthMask;
    if (n <= inPlaceBytes) return {bytes, n};
    const char* text = nullptr;
    std::memcpy(&text, bytes + pointerOffset, sizeof text);
    return {text, n};
  }

 private:
  static constexpr std::uint32_t lengthMask = 0x7FFFFFFF;
  // Set in `length` when a long text belongs to someone else.
  static constexpr std::uint32_t notOwned = 0x80000000;
  // Where a long text's pointer lies in `bytes`: aligned as a pointer is,
  // since `bytes` starts four bytes after one.
  static constexpr std::size_t pointerOffset = 4;

  // Puts the pointer to a long text where value() reads it.
  void keepPointer(const char* text);

  std::uint32_t length;
  char bytes[inPlaceBytes];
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
// The text form of a number, into `digits`.
inline std::string_view numberText(std::int32_t number, digitBuffer& digits) {
  char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return {digits, static_cast<std::size_t>(end - digits)};
}

// The six comparisons, each built on less() and on the ones before it, so a
// char10 and an integer raise field::EType from every one of them.
bool operator<(const field& left, const field& right);
bool operator!=(const field& left, const field& right);
bool operator==(const field& left, const field& right);
bool operator<=(const field& left, const field& right);
bool operator>(const field& left, const field& right);
bool operator>=(const field& left, const field& right);

static_assert(sizeof(char10) == sizeof(void*) + sizeof(std::uint32_t) + char10::inPlaceBytes,
              "a text value is its class pointer, its length and its bytes in place");
static_assert(alignof(char10) <= alignof(void*) && alignof(integer) <= alignof(void*),
              "values come from blocks aligned as pointers are");

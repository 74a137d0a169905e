#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "field/blocks.h"
#include "field/field.h"

// The value pointers of a row, in order: an array of the list's own, from
// the small-object blocks, or one that lies in place, where the array
// pointer would be and on past the list's end, in memory its owner made
// room for (a row container in a table's storage). An array in place is
// never freed by the list and never grows; it saves the pointer, 8 bytes
// of every loaded row.
class valueList {
 public:
  valueList() = default;
  // A list of copies of the `n` pointers at `values`, laid in place: the
  // list must lie at the start of bytesInPlace(n) bytes that its maker
  // keeps.
  struct inPlace {};
  valueList(inPlace tag, field* const* values, std::size_t n);
  ~valueList();
  valueList(const valueList&) = delete;
  valueList& operator=(const valueList&) = delete;

  std::size_t size() const { return count; }
  field* operator[](std::size_t i) const {
    assert(i < count);
    return begin()[i];
  }
  field* const* begin() const { return arrayInPlace != 0 ? placed() : data; }
  field* const* end() const { return begin() + count; }

  void push_back(field* value) {
    if (count == capacity) reserve(count < 2 ? 4 : 2 * static_cast<std::size_t>(count));
    data[count++] = value;
  }
  void clear() { count = 0; }
  // Room for `n` pointers; raises std::bad_alloc, leaving the list as it
  // was, when no memory is left or `n` exceeds `largest`.
  void reserve(std::size_t n);

  static constexpr std::size_t largest = (std::size_t{1} << 31) - 1;
  // The bytes of one value pointer.
  static constexpr std::size_t pointerBytes = sizeof(void*);
  // The bytes a list of `n` pointers in place takes, itself included.
  static constexpr std::size_t bytesInPlace(std::size_t n) {
    const std::size_t needed = arrayOffset + n * pointerBytes;
    return needed < headerBytes ? headerBytes : needed;
  }

  // Whether the array lies in place.
  bool laidInPlace() const { return arrayInPlace != 0; }

 private:
  // Where an array in place starts: at the array pointer, which it
  // overlays; the list's size, whatever the count.
  static constexpr std::size_t arrayOffset = 2 * sizeof(std::uint32_t);
  static constexpr std::size_t headerBytes = arrayOffset + sizeof(field**);

  field* const* placed() const {
    return reinterpret_cast<field* const*>(reinterpret_cast<const char*>(this) + arrayOffset);
  }

  std::uint32_t count = 0;
  std::uint32_t capacity : 31 = 0;
  std::uint32_t arrayInPlace : 1 = 0;
  // Read only when the array is the list's own: an array in place
  // overwrites it.
  field** data = nullptr;
};

// A row container: pointers to a row's values, in column order. Deleting a
// row deletes every value it still points to, so a row whose values belong
// to a loaded table must be clear()ed before it is deleted. The exception
// is a container that a loaded table made in its own storage (inStorage()),
// with its value pointers in place: it and its values belong to that
// storage, deleting it does nothing at all, and both go when the table
// does.
class row {
 public:
  row() = default;
  ~row();
  row(const row&) = delete;
  row& operator=(const row&) = delete;

  // Row containers come from the small-object blocks: a table holds millions.
  static void* operator new(std::size_t size) { return blocks::take(size); }
  // Runs the destructor and returns the block, or does nothing for a
  // container in a table's storage.
  static void operator delete(row* r, std::destroying_delete_t /*tag*/) noexcept {
    if (r->inStorage()) return;
    r->~row();
    blocks::give(r, sizeof(row));
  }
  // Returns the block of a container whose construction raised.
  static void operator delete(void* block) noexcept { blocks::give(block, sizeof(row)); }

  // A container made in `space`, bytesInStorage(n) bytes of a table's
  // storage, holding copies of the `n` pointers at `values` in place.
  static row* placeIn(void* space, field* const* values, std::size_t n);
  static constexpr std::size_t bytesInStorage(std::size_t n) { return valueList::bytesInPlace(n); }
  bool inStorage() const { return values.laidInPlace(); }

  std::size_t size() const { return values.size(); }
  field* operator[](std::size_t i) const { return values[i]; }

  // Adds `value` at the end; the row does not take ownership by itself.
  void append(field* value) { values.push_back(value); }
  // Forgets every value pointer without deleting the values.
  void clear() { values.clear(); }
  void reserve(std::size_t n) { values.reserve(n); }

  // Appends a new value made from a type word and a text, which the row then
  // owns; raises as the conversion does, leaving the row unchanged.
  // Defined with the literal conversion in src/parser/literal.cpp.
  void appendLiteral(const std::string& type, const std::string& text);

  valueList values;

 private:
  row(field* const* copied, std::size_t n) : values(valueList::inPlace{}, copied, n) {}
};

static_assert(sizeof(row) == sizeof(void*) + 2 * sizeof(std::uint32_t),
              "a row container is its count, its capacity and its array pointer");
static_assert(row::bytesInStorage(1) == sizeof(row),
              "a row of one value in storage takes a container's bytes, no more");
static_assert(alignof(row) <= alignof(void*), "rows come from blocks aligned as pointers are");

// The order of every row set: value by value, the first difference deciding.
// When all shared positions are equal the shorter row comes first, and no
// position beyond either row is read. Raises field::EType when two values at
// the same position are of different classes.
struct rowLess {
  bool operator()(const row* a, const row* b) const;
};

// The same order as three-way answers, over the first `width` positions of
// both rows at most: negative when a comes first, zero when neither does,
// positive otherwise.
int compareRows(const row& a, const row& b, std::size_t width = SIZE_MAX);

// Deletes a row container whose values belong to someone else: clears it
// first, so that no value is deleted with it.
struct releaseRow {
  void operator()(row* r) const {
    r->clear();
    delete r;
  }
};
// A row container whose values belong to someone else, released (cleared,
// then deleted) on every path.
using unownedValuesRow = std::unique_ptr<row, releaseRow>;

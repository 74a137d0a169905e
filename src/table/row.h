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
// the small-object blocks, or one that lies elsewhere (right after a row
// container in a table's storage), which the list never frees and which
// never grows.
class valueList {
 public:
  valueList() = default;
  // A list of the `n` pointers at `values`, an array someone else keeps.
  valueList(field** values, std::size_t n);
  ~valueList();
  valueList(const valueList&) = delete;
  valueList& operator=(const valueList&) = delete;

  std::size_t size() const { return count; }
  field* operator[](std::size_t i) const {
    assert(i < count);
    return data[i];
  }
  field* const* begin() const { return data; }
  field* const* end() const { return data + count; }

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

  // Whether the array lies elsewhere.
  bool elsewhere() const { return arrayElsewhere != 0; }

 private:
  field** data = nullptr;
  std::uint32_t count = 0;
  std::uint32_t capacity : 31 = 0;
  std::uint32_t arrayElsewhere : 1 = 0;
};

// A row container: pointers to a row's values, in column order. Deleting a
// row deletes every value it still points to, so a row whose values belong
// to a loaded table must be clear()ed before it is deleted. The exception
// is a container that a loaded table made in its own storage (inStorage()):
// it and its values belong to that storage, deleting it does nothing at
// all, and both go when the table does.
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

  // A container made in `space`, bytes of a table's storage that hold
  // sizeof(row) bytes and then `n` value pointers, holding `values`.
  static row* placeIn(void* space, field* const* values, std::size_t n);
  bool inStorage() const { return values.elsewhere(); }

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
  row(field** trailing, std::size_t n) : values(trailing, n) {}
};

static_assert(sizeof(row) == sizeof(void*) + 2 * sizeof(std::uint32_t),
              "a row container is its array pointer, its count and its capacity");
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

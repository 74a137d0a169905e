#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "field/blocks.h"
#include "field/field.h"

// The value pointers of a row, in order. Up to four are held in place, so
// the rows of most tables need no second allocation and no second pointer
// to follow; longer rows move them to an array of their own.
class valueList {
 public:
  valueList() = default;
  ~valueList();
  valueList(const valueList&) = delete;
  valueList& operator=(const valueList&) = delete;

  std::size_t size() const { return count; }
  field* operator[](std::size_t i) const { return data[i]; }
  field* const* begin() const { return data; }
  field* const* end() const { return data + count; }

  void push_back(field* value) {
    if (count == capacity) reserve(2 * static_cast<std::size_t>(capacity));
    data[count++] = value;
  }
  void clear() { count = 0; }
  void reserve(std::size_t n);

 private:
  static constexpr std::uint32_t inPlace = 4;

  field** data = local;
  std::uint32_t count = 0;
  std::uint32_t capacity = inPlace;
  field* local[inPlace] = {};
};

// A row container: pointers to a row's values, in column order. Deleting a
// row deletes every value it still points to, so a row whose values belong
// to a loaded table must be clear()ed before it is deleted.
class row {
 public:
  row() = default;
  ~row();
  row(const row&) = delete;
  row& operator=(const row&) = delete;

  // Row containers come from the small-object blocks: a table holds millions.
  static void* operator new(std::size_t size) { return blocks::take(size); }
  static void operator delete(void* block, std::size_t size) noexcept { blocks::give(block, size); }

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
};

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
// A row container that borrows its values, released on every path.
using borrowedRow = std::unique_ptr<row, releaseRow>;

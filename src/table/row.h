#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "field/field.h"

// A row container: pointers to a row's values, in column order. Deleting a
// row deletes every value it still points to, so a row whose values belong
// to a loaded table must be clear()ed before it is deleted.
class row {
 public:
  row() = default;
  ~row();
  row(const row&) = delete;
  row& operator=(const row&) = delete;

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

  std::vector<field*> values;
};

// The order of every row set: value by value, the first difference deciding.
// When all shared positions are equal the shorter row comes first, and no
// position beyond either row is read. Raises field::EType when two values at
// the same position are of different classes.
struct rowLess {
  bool operator()(const row* a, const row* b) const;
};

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

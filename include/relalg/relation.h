#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "relalg/schema.h"

// Relations as the core's programs read them: loaded tables and the
// results of queries, their names, columns, rows and values, read in place
// through small handles, and the few things made of them (copies into a
// catalog of one's own, comparisons of two results). How the core stores
// rows stays behind these handles.
//
// A handle owns nothing: it is valid as long as what it reads is, and the
// rows of a relation as long as the relation is not changed. A result's
// rows may point at values of the loaded tables it was made from, which
// must outlive it.

class catalog;
class field;
class row;
class table;
class view;

namespace relalg {

// One value of a row: a signed 32-bit number in an "int" column, a text in
// any other.
class value {
 public:
  explicit value(const field& v) : held(&v) {}

  bool isNumber() const;
  // The number; isNumber() must hold.
  std::int32_t number() const;
  // Its text form as the output file writes it: a number's digits, a text
  // as it was read, quotes kept.
  std::string text() const;
  // Appends text() to `out`, without a string of its own.
  void appendText(std::string& out) const;
  // Room for the digits of any number.
  using digits = char[12];
  // text() without a string of its own: it points into the value, or into
  // `room` for a number, and lives as long as both.
  std::string_view textIn(digits& room) const;

 private:
  const field* held;
};

// One row of a relation.
class rowRef {
 public:
  explicit rowRef(const row& r) : shown(&r) {}

  std::size_t size() const;
  // Value `i`; i < size().
  value operator[](std::size_t i) const;
  // The values' texts joined by ",", as the output file writes a row.
  std::string text() const;
  // A row line that loading reads back as this row, for a program that
  // writes an input file: text(), except that an empty text, which a row
  // line cannot hold as it is, is written as a blank, a row whose line
  // would then hold only blanks as "()", and the empty row as ",".
  std::string lineText() const;
  // The text of each value, in order.
  std::vector<std::string> texts() const;

  const row& core() const { return *shown; }

 private:
  const row* shown;
};

// The rows of a relation in row order (ascending, each row once): a forward
// range whose iterators last as long as the relation is not changed.
class rowRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = rowRef;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = rowRef;

    rowRef operator*() const;
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const;

   private:
    friend class rowRange;
    // The row set's own iterator, which is two words and trivially
    // copyable, kept in place so that walking rows allocates nothing.
    alignas(void*) unsigned char at[2 * sizeof(void*)] = {};
  };

  explicit rowRange(const table& t) : of(&t) {}
  iterator begin() const;
  iterator end() const;
  std::size_t size() const;

 private:
  const table* of;
};

// A loaded table or a result of a query.
class relation {
 public:
  explicit relation(const table& t) : of(&t) {}
  explicit relation(const view& v);

  const std::string& name() const;
  const schema& columns() const;
  std::size_t size() const;
  // Its header line as the output file writes it: "name(a int, b char)".
  std::string header() const;
  rowRange rows() const { return rowRange(*of); }
  // Whether its rows are those of a loaded table: the table itself, or a
  // result that names it and shows that table's rows, holding none of its
  // own.
  bool showsLoadedRows() const;

  const table& core() const { return *of; }

 private:
  const table* of;
  const view* result = nullptr;
};

// Deletes a result; a program that keeps one holds it as an ownedView.
struct viewDeleter {
  void operator()(view* v) const noexcept;
};
using ownedView = std::unique_ptr<view, viewDeleter>;

// Adds to `into` a loaded table with the name and columns of `like`,
// holding copies of `rows`, values and all, which must each fit those
// columns; equal rows are kept once. A table of that name in `into` is
// replaced. The new table owns everything it holds, so `like` may go
// first. Raises std::bad_alloc.
void addCopy(catalog& into, relation like, const std::vector<rowRef>& rows);

// Adds to `into` a loaded table `name` of `columns`, holding the rows given
// as value texts: one text per column, each a valid value of its column's
// type as loading reads it. Equal rows are kept once. Raises
// std::bad_alloc.
void addTable(catalog& into, const std::string& name, const schema& columns,
              const std::vector<std::vector<std::string>>& rows);

// How two relations of the same columns differ, found by one walk of both
// in row order: how many rows each has alone, the texts of the first
// `shown` of each (as rowRef::text gives them), and the value texts of the
// first row either has alone.
struct rowsApart {
  std::size_t onlyLeftCount = 0;
  std::size_t onlyRightCount = 0;
  std::vector<std::string> onlyLeft;
  std::vector<std::string> onlyRight;
  std::vector<std::string> witness;
};
rowsApart rowsApartOf(relation a, relation b, std::size_t shown);

// Whether `a` and `b`, relations of the same columns, hold the same rows.
bool sameRows(relation a, relation b);

}  // namespace relalg

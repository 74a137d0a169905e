#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "table/copier.h"
#include "table/row.h"
#include "table/rowset.h"
#include "table/schema.h"
#include "table/storage.h"

// A relation: a name, a schema and a sorted, duplicate-free set of rows that
// all fit the schema. A table owns its row containers. Whether it also owns
// the values they point to is fixed when it is made: a loaded table does and
// deletes them with its rows; a `view` never does. Because the table itself
// knows, deleting a view through a `table` pointer is as safe as deleting it
// as a view.
//
// A loaded table holds two kinds of rows. Those it was filled with lie,
// values and all, in its own storage, in row order, and go all at once with
// the table; a row given to insert() is the caller's heap container, which
// the table deletes with its values.
class table {
 public:
  // Raised when a row does not fit a table's schema.
  class EBadScheme {};
  using rowSet = ::rowSet;

  // A loaded table, owning its rows and their values.
  table(std::string tableName, schema tableColumns);
  ~table();
  table(const table&) = delete;
  table& operator=(const table&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // A copy of the columns, for a caller that keeps or changes them;
  // columns() reads them in place.
  schema getSchema() const { return columns_; }
  const schema& columns() const { return columns_; }
  void setSchema(schema s);
  // The rows: the table's own, or for a view that stands for a loaded
  // table (view::over), that table's.
  const rowSet& rows() const { return *shown; }

  // Takes `r` into the row set unless an equal row is already there. Returns
  // true when it did; the table then owns `r`. On false the table is
  // unchanged and `r` stays the caller's. Raises EBadScheme, changing
  // nothing, when r's value count or type words differ from the schema.
  bool insert(row* r);
  // Takes the stored row equal to `r` out of the row set, deleting nothing;
  // no equal row is no error. Raises EBadScheme as insert() does.
  void remove(const row* r);
  // Takes the stored row equal to `r` out of the row set without the check
  // of remove() and returns it, now the caller's; nullptr when there is
  // none. Raises field::EType from comparing values of different classes.
  row* extract(const row* r);
  // Takes `r`, which fits the schema and is greater than every stored row,
  // at the end of the row set: one step, no comparison.
  void append(row* r);
  // Fills an empty loaded table with copies of `loaded`, rows that each fit
  // the schema, made in the table's storage: sorts them, copies one of each
  // run of equal rows, and deletes `loaded` with their values. Sorting first
  // turns each insertion into an append instead of a descent to a random
  // place per row.
  void fill(std::vector<std::unique_ptr<row>> loaded);
  // Fills an empty loaded table from next(), called until it returns
  // nullptr: each row it returns fits the schema and is not less than the
  // one before, and stays the caller's. A row equal to the one before is
  // skipped; every other row is copied, with its values, into the table's
  // storage. Raises std::bad_alloc when memory runs out, keeping the rows
  // copied by then.
  template <class source>
  void fillFrom(source&& next);

  // Whether `r` passes the check of insert() and remove(): as many values
  // as columns, each reporting its column's type word.
  bool fits(const row& r) const;

  // The header line, then one line per row in row-set order, each ended by
  // a line feed.
  std::string toString() const;
  // Hands the same text to `sink`, a callable taking std::string_view, in
  // pieces that point into the table and into a buffer on the stack: no
  // allocation, so a table can be written whole when memory has run out.
  template <class writer>
  void render(writer&& sink) const;

 protected:
  enum class valueOwner { table, elsewhere };
  table(std::string tableName, schema tableColumns, valueOwner values);

  // Releases `r` as this table's rows are released: with its values when
  // the table owns them, as a container only otherwise.
  void dispose(row* r) const;
  // Makes the rows of `source` the rows this view shows, without taking
  // their containers over. `source` must outlive the view or its next call
  // to ownRows().
  void showRowsOf(const table& source);
  // Gives a view that shows another table's rows containers of its own:
  // one new container per row, sharing the values. Every operation that
  // changes the rows calls it first, so that a query never changes a
  // loaded table.
  void ownRows();

  rowSet rows_;

 private:
  std::string name_;
  schema columns_;
  valueOwner owner;
  // The rows shown: rows_, or those of the table a view stands for.
  const rowSet* shown = &rows_;
  // Where the rows a loaded table was filled with lie.
  storage memory;
  // Per column, the type word a value must report (the static word of its
  // class, compared by address), or nullptr for a word no value has; kept
  // in step with the schema by setSchema().
  std::vector<const std::string*> expected;
};

// What evaluation produces: a table that owns its row containers but never
// their values, which stay with the loaded tables whose rows made them.
//
// A view made by over() stands for a loaded table: until its rows are
// changed it shows that table's row containers themselves, owns none and
// releases none, so that naming a table in a query costs nothing per row.
// Whatever changes its rows first gives it containers of its own, copies
// sharing the values, as a view copied from the table has.
class view : public table {
 public:
  view(std::string viewName, schema viewColumns);
  // A copy sharing the values of `source`: one new container per row.
  explicit view(const table& source);
  // A view that stands for `source`, which must outlive it: its name and
  // schema copied, its rows those of `source` until they are changed.
  static std::unique_ptr<view> over(const table& source);

  // Whether the view stands for a table and shows that table's rows.
  bool standsForTable() const { return &rows() != &rows_; }
  // Takes the whole row set out, leaving the view empty: the caller owns
  // the containers until it hands them back or releases them. A view that
  // stands for a table first makes copies, which can raise std::bad_alloc;
  // otherwise nothing is allocated.
  rowSet takeRows() {
    ownRows();
    return std::move(rows_);
  }
  // Makes `rows` the row set of this view, which then owns their
  // containers and stops standing for a table. The view must hold no
  // containers of its own; the rows must be in order and fit the schema.
  void setRows(rowSet rows) {
    assert(rows_.empty());
    rows_ = std::move(rows);
    showRowsOf(*this);
  }

  // Hands take(r) every row for which keep(*r) holds, smallest first, and
  // leaves the view empty; the other rows are released. take() must take
  // the container over or raise without taking it; when keep() or take()
  // raises, the rows not yet handed over are released and the error
  // passes. A view that stands for a table hands over copies of the kept
  // rows, made as they are handed, and never copies the others.
  template <class test, class taker>
  void keepIf(test&& keep, taker&& take);

  // Hands every row to take(r), smallest first, and leaves the view empty:
  // what taking out the first row again and again does, without moving the
  // remaining rows each time. take() must take the container over (keep it
  // elsewhere or release it) or raise without taking it; when it raises,
  // the rows not yet handed over are released and the error passes.
  template <class taker>
  void drain(taker&& take);
};

// A new container holding the value pointers of `from`, which stay where
// they are.
borrowedRow copyOf(const row& from);

// Calls visit(r) for every row of `rows` in order. The rows and values of a
// large table lie all over memory; asking for the containers a few rows
// ahead, and for the values of the next rows, lets those loads overlap
// instead of each waiting for the one before. `visit` must not change
// `rows`.
template <class visitor>
void forEachRow(const rowSet& rows, visitor&& visit) {
  constexpr int containersAhead = 16;
  constexpr int valuesAhead = 8;
  auto far = rows.begin();
  auto near = rows.begin();
  for (int i = 0; i < containersAhead && far != rows.end(); ++i) ++far;
  for (int i = 0; i < valuesAhead && near != rows.end(); ++i) ++near;
  for (row* r : rows) {
    if (far != rows.end()) __builtin_prefetch(*far++);
    if (near != rows.end()) {
      for (const field* value : (*near)->values) __builtin_prefetch(value);
      ++near;
    }
    visit(r);
  }
}

template <class source>
void table::fillFrom(source&& next) {
  assert(rows_.empty() && owner == valueOwner::table);
  rowCopier copier(memory, columns_.size());
  for (const row* r = next(); r != nullptr; r = next()) {
    assert(fits(*r));
    if (!rows_.empty()) {
      const int order = compareRows(*rows_.back(), *r);
      assert(order <= 0 && "rows come in ascending order");
      if (order == 0) continue;
    }
    rows_.append(copier.copy(*r));
  }
}

template <class test, class taker>
void view::keepIf(test&& keep, taker&& take) {
  if (standsForTable()) {
    const rowSet& standing = rows();
    showRowsOf(*this);
    forEachRow(standing, [&](const row* r) {
      if (!keep(*r)) return;
      borrowedRow copy(copyOf(*r));
      take(copy.get());
      static_cast<void>(copy.release());
    });
    return;
  }
  drain([&](row* r) {
    if (keep(*r))
      take(r);
    else
      releaseRow()(r);
  });
}

template <class taker>
void view::drain(taker&& take) {
  ownRows();
  auto next = rows_.begin();
  try {
    for (; next != rows_.end(); ++next) take(*next);
  } catch (...) {
    for (; next != rows_.end(); ++next) releaseRow()(*next);
    rows_.clear();
    throw;
  }
  rows_.clear();
}

// Hands `sink` the pieces of one row's text: the values' text forms joined
// by ",".
template <class writer>
void renderRow(const row& r, writer&& sink) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i > 0) sink(std::string_view(","));
    digitBuffer digits;
    sink(textOf(*r[i], digits));
  }
}

// Hands `sink` the pieces of the text between the brackets of a table's
// header line: "name type(param)" per column, joined by ", ".
template <class writer>
void renderSchema(const schema& s, writer&& sink) {
  bool first = true;
  for (const column& c : s) {
    if (!first) sink(std::string_view(", "));
    first = false;
    sink(std::string_view(c.name));
    sink(std::string_view(" "));
    sink(std::string_view(c.type));
    if (!c.param.empty()) {
      sink(std::string_view("("));
      sink(std::string_view(c.param));
      sink(std::string_view(")"));
    }
  }
}

template <class writer>
void table::render(writer&& sink) const {
  // Small pieces are gathered so that the sink sees few calls, each large
  // enough to pass a stream's own buffer by; a piece larger than the buffer
  // goes to the sink directly.
  constexpr std::size_t capacity = 1 << 16;
  char buffer[capacity];
  std::size_t used = 0;
  auto gather = [&](std::string_view piece) {
    if (used + piece.size() > capacity) {
      sink(std::string_view(buffer, used));
      used = 0;
      if (piece.size() > capacity) {
        sink(piece);
        return;
      }
    }
    // Most pieces are separators and short values: a call to memcpy would
    // cost more than the copy.
    if (piece.size() <= 16) {
      for (const char c : piece) buffer[used++] = c;
      return;
    }
    piece.copy(buffer + used, piece.size());
    used += piece.size();
  };
  gather(name_);
  gather("(");
  renderSchema(columns_, gather);
  gather(")\n");
  forEachRow(rows(), [&](const row* r) {
    renderRow(*r, gather);
    gather("\n");
  });
  if (used > 0) sink(std::string_view(buffer, used));
}

// The text between the brackets of a table's header line.
std::string schemaText(const schema& s);
// The values' text forms joined by ",".
std::string rowText(const row& r);

#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "relalg/schema.h"
#include "table/copier.h"
#include "table/row.h"
#include "table/rowset.h"
#include "table/storage.h"

// A relation: a name, a schema and a sorted, duplicate-free set of rows that
// all fit the schema. Who holds which memory follows from these invariants:
//
// 1. A table owns its row containers, a loaded table also their values; a
//    `view` owns its containers and never their values.
// 2. Every row of a loaded table lies, container and values, in the table's
//    own storage. Filling it copies the rows in; insert() copies the given
//    row in and deletes the given container with its values.
// 3. Nothing of a loaded table's rows is freed on its own: a row taken out
//    (remove(), extract()) stays in the storage, deleting its container
//    does nothing (row::inStorage()), and all of it goes with the table.
// 4. A view's containers are heap containers of its own, except while it
//    stands for a loaded table (view::over()) or for loaded tables' rows
//    (view::lendRows()): it then shows those tables' containers and owns
//    none, until a change gives it copies.
// 5. The values of a view's rows belong to loaded tables that outlive it.
//
// The destructor is not virtual: a view is deleted as a view, a loaded
// table as a table.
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
  // true when it did; the table then owns `r`: a view keeps the container, a
  // loaded table keeps a copy in its storage and deletes `r` with its
  // values. On false the table is unchanged and `r` stays the caller's.
  // Raises EBadScheme, changing nothing, when r's value count or type words
  // differ from the schema, and std::bad_alloc when memory runs out, `r`
  // then still the caller's.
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
  // the schema, made in the table's storage (as tableFiller does), and
  // deletes `loaded` with their values.
  void fill(std::vector<std::unique_ptr<row>> loaded);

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

  // Makes `rows` the lent containers that this view shows.
  void showLent(rowSet rows);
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
  // The containers of loaded tables that a view shows instead of rows of
  // its own (view::lendRows()); empty otherwise.
  rowSet lent_;

 private:
  friend class tableFiller;

  std::string name_;
  schema columns_;
  valueOwner owner;
  // The rows shown: rows_, lent_ (loaded tables' rows a view stands for),
  // or the rows of the table a view stands for.
  const rowSet* shown = &rows_;
  // Where the rows of a loaded table lie.
  storage memory;
  // Copies the rows given to insert() into `memory`; made at the first.
  std::unique_ptr<rowCopier> inserting;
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
  // Makes `rows`, containers of loaded tables that outlive the view, in
  // order and fitting its schema, the rows the view shows, owning none: it
  // then stands for those tables' rows as a view made by over() stands for
  // one table's. The view must hold no containers of its own.
  void lendRows(rowSet rows) {
    assert(rows_.empty());
    showLent(std::move(rows));
  }
  // Makes `rows` the row set of this view, which then owns their
  // containers and stops standing for a table. The view must hold no
  // containers of its own; the rows must be in order and fit the schema.
  void setRows(rowSet rows) {
    assert(rows_.empty());
    rows_ = std::move(rows);
    showRowsOf(*this);
    lent_.clear();
  }

  // Keeps the rows for which keep(*r) holds, smallest first, and releases
  // the others. A view with rows of its own keeps them where they are, in
  // its own row set; one that stands for a table gets copies of the kept
  // rows, made as they are kept, and never copies the others. When keep()
  // raises, the view holds the rows kept so far and, if they were its own,
  // those not yet tested; the error passes.
  template <class test>
  void keepOnly(test&& keep);
};

// A new container holding the value pointers of `from`, which stay where
// they are.
unownedValuesRow copyOf(const row& from);

// Walks ahead of a walk over `rows` in order, asking for the rows it will
// meet. The rows and values of a large table lie all over memory (a loaded
// table's in the order of its input); asking for the containers a few rows
// ahead, and for the values of the next rows, lets those loads overlap
// instead of each waiting for the one before. step() is called as the walk
// moves past a row; `rows` must not change meanwhile.
class rowLookahead {
 public:
  explicit rowLookahead(const rowSet& rows)
      : far(rows.begin()), near(rows.begin()), end(rows.end()) {
    for (int i = 0; i < containersAhead && far != end; ++i) ++far;
    for (int i = 0; i < valuesAhead && near != end; ++i) ++near;
  }
  void step() {
    if (far != end) __builtin_prefetch(*far++);
    if (near != end) {
      for (const field* value : (*near)->values) __builtin_prefetch(value);
      ++near;
    }
  }

 private:
  static constexpr int containersAhead = 16;
  static constexpr int valuesAhead = 8;
  rowSet::iterator far;
  rowSet::iterator near;
  rowSet::iterator end;
};

// Calls visit(r) for every row of `rows` in order, asking for the rows
// ahead as rowLookahead does. `visit` must not change `rows`.
template <class visitor>
void forEachRow(const rowSet& rows, visitor&& visit) {
  rowLookahead ahead(rows);
  for (row* r : rows) {
    ahead.step();
    visit(r);
  }
}

template <class test>
void view::keepOnly(test&& keep) {
  if (!standsForTable()) {
    rows_.retainIf([&](const row* r) { return keep(*r); }, releaseRow());
    return;
  }
  const rowSet& standing = rows();
  showRowsOf(*this);
  forEachRow(standing, [&](const row* r) {
    if (!keep(*r)) return;
    unownedValuesRow copy(copyOf(*r));
    rows_.append(copy.get());
    static_cast<void>(copy.release());
  });
  lent_.clear();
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
  // Every value has the class its column's type names (see fits()): each
  // is written without asking it for its class.
  forEachRow(rows(), [&](const row* r) {
    assert(fits(*r));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (i > 0) gather(std::string_view(","));
      digitBuffer digits;
      gather(expected[i] == &char10::typeWord
                 ? static_cast<const char10&>(*(*r)[i]).value()
                 : numberText(static_cast<const integer&>(*(*r)[i]).value, digits));
    }
    gather("\n");
  });
  if (used > 0) sink(std::string_view(buffer, used));
}

// The text between the brackets of a table's header line.
std::string schemaText(const schema& s);
// The values' text forms joined by ",".
std::string rowText(const row& r);
// A row line that loading reads back as `r`, for a program that writes an
// input file: rowText(), except that an empty text, which a row line cannot
// hold as it is, is written as a blank (loading drops leading blanks), a row
// whose line would then hold only blanks as "()", and the empty row as ",".
// Every other value is written as its text form, which loading gave it.
std::string rowLineText(const row& r);

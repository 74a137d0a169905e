#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/row.h"
#include "table/rowset.h"
#include "table/schema.h"

// A relation: a name, a schema and a sorted, duplicate-free set of rows. A
// table owns its row containers and the values they point to; deleting it
// deletes both. It has no virtual operations: a view must be deleted as a
// view.
class table {
 public:
  // Raised when a row does not fit a table's schema.
  class EBadScheme {};
  using rowSet = ::rowSet;

  table(std::string tableName, schema tableColumns);
  ~table();
  table(const table&) = delete;
  table& operator=(const table&) = delete;

  schema getSchema() const { return columns; }
  void setSchema(schema s);
  void setName(std::string n) { name = std::move(n); }

  // Takes `r` into the row set unless an equal row is already there. Returns
  // true when it did; the table then owns `r`. On false the table is
  // unchanged and `r` stays the caller's. Raises EBadScheme, changing
  // nothing, when r's value count or type words differ from the schema.
  bool insert(row* r);
  // Takes the stored row equal to `r` out of the row set, deleting nothing;
  // no equal row is no error. Raises EBadScheme as insert() does.
  void remove(const row* r);

  // Whether `r` passes the check of insert() and remove(): the comparison
  // of schemaOf(r) with the schema, made without building it.
  bool fits(const row& r) const;

  // The header line, then one line per row in row-set order, each ended by
  // a line feed.
  std::string toString() const;
  // Hands the same text to `sink` in pieces of about `piece` bytes, so that
  // a large table is written without being held whole in memory.
  void render(const std::function<void(std::string_view)>& sink,
              std::size_t piece = std::size_t{1} << 16) const;

  std::string name;
  // Read directly; changed only through setSchema(), which keeps the type
  // words that fits() checks in step.
  schema columns;
  rowSet rows;

 private:
  // Per column, the type word a value must report (the static word of its
  // class, compared by address), or nullptr for a word no value has.
  std::vector<const std::string*> expected;
};

// What evaluation produces: a table that owns its row containers but never
// their values, which stay with the loaded tables whose rows made them.
class view : public table {
 public:
  view(std::string viewName, schema viewColumns);
  // A copy sharing the values of `source`: one new container per row.
  explicit view(const table& source);
  // Clears and deletes every container; no value is deleted.
  ~view();
};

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

// Hands every row of `from` to take(r), smallest first, and leaves `from`
// empty: what taking out the first row again and again does, without
// moving the remaining rows each time. take() must take the container over
// (keep it elsewhere or release it) or raise without taking it; when it
// raises, the rows not yet handed over are released and the error passes.
template <class taker>
void drainRows(view& from, taker&& take) {
  auto next = from.rows.begin();
  try {
    for (; next != from.rows.end(); ++next) take(*next);
  } catch (...) {
    for (; next != from.rows.end(); ++next) releaseRow()(*next);
    from.rows.clear();
    throw;
  }
  from.rows.clear();
}

// The schema that describes `r`: one column per value, named by its
// position, typed by the value's type word, with no param.
schema schemaOf(const row& r);
// The text between the brackets of a table's header line.
std::string schemaText(const schema& s);
// The values' text forms joined by ",".
std::string rowText(const row& r);
// Appends rowText(r) to `out`.
void appendRowText(const row& r, std::string& out);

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

// The schema that describes `r`: one column per value, named by its
// position, typed by the value's type word, with no param.
schema schemaOf(const row& r);
// The text between the brackets of a table's header line.
std::string schemaText(const schema& s);
// The values' text forms joined by ",".
std::string rowText(const row& r);
// Appends rowText(r) to `out`.
void appendRowText(const row& r, std::string& out);

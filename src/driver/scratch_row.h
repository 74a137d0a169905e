#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "field/field.h"
#include "relalg/schema.h"
#include "table/row.h"
#include "tree/items.h"

// The row of one row line made in place, for a row that is only looked at
// (checked, sorted by, copied into a table's storage) and never kept: its
// values live in the scratch row itself, texts longer than a value holds
// point into the line, and reading the next line makes no allocation.
class scratchRow {
 public:
  // For row lines of a table with the columns `columns`.
  explicit scratchRow(const schema& columns);
  ~scratchRow();
  scratchRow(const scratchRow&) = delete;
  scratchRow& operator=(const scratchRow&) = delete;

  // Makes the row of `items`, the top-level items of a row line, which must
  // outlive the use of the row. Returns false, holding no row, when the
  // items would not make a row that fits the columns: another count, a
  // type word that is neither "char" nor "int", an "int" text that holds no
  // number. parser::makeRow then tells why, as it raises.
  bool read(const std::vector<item>& items);
  // The row last read; valid until the next read().
  const row& get() const { return made; }

 private:
  void release();

  // Room for one value of either class.
  struct slot {
    alignas(char10) alignas(
        integer) unsigned char bytes[sizeof(char10) > sizeof(integer) ? sizeof(char10)
                                                                      : sizeof(integer)];
  };

  // Per column, the static type word its values report, or nullptr.
  std::vector<const std::string*> types;
  std::unique_ptr<slot[]> slots;
  row made;
};

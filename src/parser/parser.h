#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "field/field.h"
#include "table/catalog.h"
#include "table/row.h"
#include "table/schema.h"
#include "table/table.h"
#include "tree/node.h"

// The operations that turn trees into schemas, rows, values and query
// results. The class holds no data; evaluation reads the loaded tables from
// the catalog it is given.
class parser {
 public:
  // A condition word that is none of the nine.
  class EUnknownOp {};
  // A type word other than "char" and "int" met while making a value;
  // raised as a pointer to a new object, which whoever reports it deletes.
  class EUnknownType {};
  // A mistake in the input that the empty error classes cannot describe:
  // the message for the user and the 1-based column in the line of the item
  // it names, 0 when no single item is to blame.
  struct EInput {
    std::string message;
    std::size_t column = 0;
  };

  // A new value of the class the type word names, made from `text`.
  // Raises EUnknownType for another type word, and EInput for an "int" text
  // that holds no number in the signed 32-bit range.
  static std::unique_ptr<field> makeField(std::string type, std::string text);

  // The number an "int" text holds, read as a text stream reads an int:
  // leading white space, one optional sign, decimal digits, the rest
  // ignored. Empty when no digit follows or the number does not fit.
  static std::optional<std::int32_t> readInt(std::string_view text);

  // The schema a header line's table node describes: per child, the name
  // before the first blank, the type word after it, and the text of the
  // child's first child as the param.
  static schema makeSchema(const node& tableNode);

  // A new row of new values, one per child of a row line's `root`, each of
  // its column's type. Raises as makeField() does, with the item's column,
  // and table::EBadScheme for more items than columns.
  static std::unique_ptr<row> makeRow(const schema& columns, const node& root);
};

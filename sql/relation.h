#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "relalg/schema.h"

// A table of the query, as relalg sees it and as the SQL statement reaches
// it. SQL refers to columns by name, and relalg's names repeat (a product
// of emp with itself has two columns id) or change (rename), so the
// statement reaches each column by its position: a loaded table's columns
// by the names the script gives them, a step's by the names c1, c2, ...
// its SELECT gives them. A table without columns still has one SQL column
// that holds the empty text, since SQL has no row without a column.
struct relation {
  // relalg's name and columns, for the rules that read them.
  std::string name;
  schema columns;
  // What a FROM clause names to read it: a quoted table name or a step.
  std::string from;
  // Per position, the quoted SQL name of the column; one name when
  // `columns` is empty.
  std::vector<std::string> sqlColumns;
  // Whether `from` names a step, and which: its index among the steps.
  bool isStep = false;
  std::size_t step = 0;
  // How many tables the engine may join in one SELECT to read this one,
  // once it has merged the steps of nested products.
  std::size_t width = 1;
};

#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "csv.h"
#include "dialect.h"
#include "names.h"
#include "relalg/catalog.h"
#include "relalg/core.h"
#include "relalg/failure.h"

// The part of a script that holds the loaded tables.

// What keeps the tables of `loaded` out of a script for `d`, if anything: a
// table with more columns than the engine takes, a text that holds a NUL
// byte, or, where `d` takes only UTF-8, a text that is not. The failure
// names the place in the input; `loaded` must have kept its row lines.
std::optional<failure> tableProblem(const relalg::input& loaded, const dialect& d);

// Writes the dialect's preamble, then, in one transaction, a CREATE TABLE for every table of
// `tables` under the names `names` gives, an INTEGER column for an "int" column and a TEXT one for
// any other, and INSERTs of its rows in their order, or, given `files` (writeCsvFiles()'s, one per
// table in order), the command that loads its file. The tables must have passed tableProblem().
void writeTables(std::ostream& out, const catalog& tables, const sqlNames& names, const dialect& d,
                 const std::vector<csvFile>* files = nullptr);

// Whether a column of relalg's type word `type` is an INTEGER column in
// SQL; every other column is TEXT.
inline bool isIntegerType(std::string_view type) { return isIntType(type); }

// Appends the values of `r`, a row of `columns`, a comma between: an int as
// relalg writes it, a text as `text(out, value)` writes it. The one row of
// a table without columns is an empty text, which fills its placeholder
// column.
template <class textWriter>
void appendValues(std::string& out, relalg::rowRef r, const schema& columns, textWriter&& text) {
  if (r.size() == 0) text(out, std::string_view());
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i > 0) out += ',';
    relalg::value::digits digits;
    const std::string_view value = r[i].textIn(digits);
    if (isIntegerType(columns[i].type))
      out += value;
    else
      text(out, value);
  }
}

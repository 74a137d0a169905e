#pragma once

#include <string>

#include "dialect.h"
#include "names.h"
#include "relalg/node.h"
#include "table/catalog.h"

// The query as one SQL statement for `d`: a WITH clause of one step per
// operator that reads rows (select, project, product, union, minus), each
// a SELECT over earlier steps and loaded tables, and a last SELECT of the
// result's rows in relalg's order. `expression` is a query that relalg
// evaluates without error over tables of the names and columns of
// `tables` but no rows; `names` holds the script's names of the tables.
// Raises parser::EInput, as relalg does, for what the statement cannot do: a
// check that relalg makes only on rows and SQL makes in any case (relalg
// then fails too, or passed it for want of rows), nesting beyond the
// engine's limits, more columns than it takes, or a text holding a NUL
// byte. A query that raises nothing is one relalg evaluates without error
// over any rows.
std::string translate(const node& expression, const catalog& tables, const sqlNames& names,
                      const dialect& d);

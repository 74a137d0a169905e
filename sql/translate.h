#pragma once

#include <string>

#include "dialect.h"
#include "names.h"
#include "table/catalog.h"
#include "tree/node.h"

// The query as one SQL statement for `d`: a WITH clause of one step per
// operator that reads rows (select, project, product, union, minus), each
// a SELECT over earlier steps and loaded tables, and a last SELECT of the
// result's rows in relalg's order. `expression` is a query that relalg has
// evaluated over `tables` without error; `names` holds the script's names
// of the tables. Raises a failure, in relalg's form, for what relalg
// accepts but the statement cannot do: a check relalg made on no row that
// SQL makes in any case, nesting beyond the engine's limits, more columns
// than it takes, or a text holding a NUL byte.
std::string translate(const node& expression, const catalog& tables, const sqlNames& names,
                      const dialect& d);

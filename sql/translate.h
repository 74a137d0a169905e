#pragma once

#include <string>

#include "dialect.h"
#include "names.h"
#include "relalg/plan.h"

// The query of `query` as one SQL statement for `d`: a WITH clause of one
// step per operator that reads rows (select, project, product, union,
// minus), each a SELECT over earlier steps and loaded tables, and a last
// SELECT of the result's rows in relalg's order. `query` is a plan that no
// error ends (relalg::plan::stopped()); `names` holds the script's names of
// its tables. Raises inputProblem, as relalg does, for what the statement
// cannot do: an error the plan keeps for rows, which SQL raises in any case
// (relalg then fails too, or passed it for want of rows), nesting beyond
// the engine's limits, more columns than it takes, or a text holding a NUL
// byte. A query that raises nothing is one relalg evaluates without error
// over any rows.
std::string translate(const relalg::plan& query, const sqlNames& names, const dialect& d);

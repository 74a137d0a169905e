#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialect.h"
#include "relalg/plan.h"
#include "relation.h"

// Conditions in SQL, written from a select's bound condition with no more
// brackets than SQL's precedence needs (OR below AND below NOT below the
// comparisons), since the brackets are what fills a parser's stack.

// Appends to `out` the SQL form of `condition`, which binding found no
// error in, over the columns of `source` read through `alias`. Raises
// inputProblem for a condition nested deeper than `d` takes, a text with
// a NUL byte, or one that is not UTF-8 where `d` takes only UTF-8.
void appendCondition(std::string& out, const relalg::boundCondition& condition,
                     const relation& source, std::string_view alias, const dialect& d);

// What a message adds to one of relalg's messages that relalg itself gives
// only for a row that fails its check, when no row does.
extern const char* const forEveryQuery;

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialect.h"
#include "relalg/node.h"
#include "relation.h"

// Conditions in SQL. A condition is checked by relalg's own rules first,
// then written with no more brackets than SQL's precedence needs (OR below
// AND below NOT below the comparisons), since the brackets are what fills
// a parser's stack.

// Raises the parser::EInput relalg would raise for the condition at `n` on a row
// of `source`, if any: relalg tests a condition only on rows, and none may
// have come, but SQL checks it for every query. `depth` counts the levels
// above `n`, as relalg counts them.
void checkCondition(const node& n, const relation& source, std::size_t depth);

// Appends to `out` the SQL form of the condition at `n`, which passed
// checkCondition(), over the columns of `source` read through `alias`.
// Raises parser::EInput for a condition nested deeper than `d` takes, a text
// with a NUL byte, or one that is not UTF-8 where `d` takes only UTF-8.
void appendCondition(std::string& out, const node& n, const relation& source,
                     std::string_view alias, const dialect& d);

// What a message adds to one of relalg's messages that relalg itself gives
// only for a row that fails its check, when no row does.
extern const char* const forEveryQuery;

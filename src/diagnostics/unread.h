#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "relalg/catalog.h"
#include "relalg/node.h"
#include "relalg/problem.h"

// Evaluation reads only some parts of a query line: the first top-level
// item, and of each operator and condition word the operands it takes.
// Everything else is accepted as written and never looked at, which is
// most likely a slip, so each such part gets a warning that names it:
// operands beyond those a word takes, brackets after a name or a value,
// what follows the query's expression, and a quote never closed, whose
// text swallows the rest of the line.

// The warnings for the query line `line`, whose tree's root is `root`, in
// the order of the line. A name that no table of `tables` bears is an
// error of its own, and its brackets get no warning.
std::vector<inputProblem> unreadParts(std::string_view line, const node& root,
                                      const catalog& tables);

// How many bytes of `line` the item of `n` spans, from its first byte
// after leading blanks through the bracket that closes its operands, if
// it has any, without blanks at its end. `n` is a node of the tree of
// `line` other than the root.
std::size_t spanLength(std::string_view line, const node& n);

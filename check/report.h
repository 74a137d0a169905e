#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "check/engine.h"

// The parts of relalg-check's report on standard output.

// "1 row", "3 rows", "no row".
std::string rowCount(std::size_t n);

// "true" or "false", as JSON writes `b`.
const char* jsonTruth(bool b);

// Both results' headers, when their columns differ: in number or types, or
// with `names`, in names.
void writeColumns(std::ostream& out, const contrast& c, bool names);

// How the two results differ on the given tables: their counts and the
// first rows that only one of them has.
void writeDifference(std::ostream& out, const contrast& c);

// What `who` gives on a counterexample: its result as the output file
// writes a table, or relalg's message.
void writeOutcome(std::ostream& out, const std::string& who, const outcome& o);

#pragma once

#include <cstddef>
#include <ostream>

#include "explain/notation.h"
#include "explain/recorder.h"
#include "relalg/plan.h"

// Writes each step of `p` that the evaluation `record` watched finish, in
// the order evaluation finished them, the query's expression last: the
// step's textbook notation, how many rows it gave, then its columns and its
// first `rows` rows (no more than `record` kept), with a line for the rows
// not shown; a blank line between steps. No step of `p` may hold an error,
// and `record` must have watched the evaluation of the query `p` was bound
// from.
//
// In `notationStyle::latex` it is LaTeX that needs amsmath and amssymb
// alone, the notation in math and the rows as a tabular; in Unicode plain
// text, the header line and the rows as the output file writes them.
void writeSteps(std::ostream& out, const relalg::plan& p, const recorder& record, std::size_t rows,
                notationStyle style);

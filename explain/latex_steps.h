#pragma once

#include <cstddef>
#include <ostream>

#include "explain/recorder.h"
#include "relalg/plan.h"

// Writes each step of `p` that the evaluation `record` watched finish, in
// the order evaluation finished them, the query's expression last, as LaTeX
// that needs amsmath and amssymb alone: the step's textbook notation in
// math, how many rows it gave, then its header's columns and its first
// `rows` rows (no more than `record` kept) as a tabular, with a line for
// the rows not shown. No step of `p` may hold an error, and `record` must
// have watched the evaluation of the query `p` was bound from.
void writeLatexSteps(std::ostream& out, const relalg::plan& p, const recorder& record,
                     std::size_t rows);

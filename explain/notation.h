#pragma once

#include <string>

#include "relalg/plan.h"

// A bound query written in textbook notation: σ, π, ρ, ×, ∪, − and ⋈, in
// Unicode on one line or as a LaTeX math fragment that needs amsmath and
// amssymb alone.
//
// A unary operator's subscript is written in brackets, σ[year = 2], and
// its operand in parentheses: σ[year = 2](student). A binary operand is
// bracketed only where the reading needs it: × and ⋈ bind more tightly
// than ∪ and −, each groups from the left, so a right operand of the same
// or a looser binding gets brackets. A select over a product whose
// condition's top-level conjuncts hold an equality of a column of each
// side is written as a join on those equalities, the other conjuncts as a
// σ over it: σ[year > 1](student ⋈[id = sid] enrolled).

enum class notationStyle { unicode, latex };

// `p`'s expression in `style`; no step of `p` may hold an error.
std::string notationOf(const relalg::plan& p, notationStyle style);

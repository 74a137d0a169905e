#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "relalg/node.h"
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
// The expression of step `at` of `p`; no step up to it may hold an error.
std::string notationOf(const relalg::plan& p, std::size_t at, notationStyle style);

// What a drawing's box says of each node of `p` that is bound without
// error: a table's name, an operator's sign with its subscript but not its
// operands (σ[year = 2], π[name], ×), and under each select whose
// condition is bound whole, each condition word's sign or comparison
// (∧, year = 2).
std::unordered_map<const node*, std::string> signsOf(const relalg::plan& p, notationStyle style);

// A name or a value as LaTeX's text mode writes it: its special characters
// escaped, and every byte outside printable ASCII, which pdflatex may have
// no glyph for, as its hexadecimal code (\x0A).
std::string latexText(std::string_view text);

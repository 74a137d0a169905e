#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "relalg/catalog.h"
#include "relalg/problem.h"

// Queries copied from slides and textbooks, in their notation: σ, π, ρ, ×,
// ∪, −, ⋈, ∩ and ÷ with ∧, ∨, ¬ and the comparisons = ≠ < ≤ > ≥ (ASCII's
// -, =, <>, !=, <= and >= too), or their LaTeX commands (\sigma, \pi,
// \rho, \times, \cup, \setminus, \bowtie, \cap, \div, \land, \neq, ...,
// with names in \text{}). relalg reads only its own form; these are read
// only to say how relalg writes them.
//
// A subscript is written in brackets, σ[year = 2], after an underscore,
// σ_{year = 2} or σ_year=2, or after a blank, σ year=2; without braces or
// brackets it runs to the bracket that opens the operand. ρ's is a name
// with its new column names in brackets, ρ[s(a, b)], or arrows from old
// column names to new ones, ρ[id → sid] or ρ[sid ← id], which keep the
// operand's name and its other columns; ⋈'s is a condition in brackets or
// after an underscore, and a ⋈ without one joins the columns that the two
// sides share by name. × and ⋈ and ÷ bind more tightly than
// ∪, − and ∩; each groups from the left.

// Whether `line` is written in textbook notation: whether it holds, outside
// single quotes, a sign or LaTeX command of one of the operators above.
bool isTextbook(std::string_view line);

// What reading a query in textbook notation gave.
struct textbookReading {
  // The whole query in relalg's form, when every part could be read: ⋈ as
  // a select over a product, ∩ and ÷ by their recipes.
  std::optional<std::string> query;
  // Otherwise the first part that could not be read, as written, and why.
  std::string unread;
  std::string why;
};

// Reads `line` in textbook notation. `tables` gives the columns of the
// tables that the query names, which a ⋈ without a condition, ÷ and a ρ
// with arrows need.
textbookReading readTextbook(std::string_view line, const catalog& tables);

// For an error in the query `line` when it is written in textbook
// notation: a note that says so, and a hint with the query in relalg's form,
// or which part of it cannot be read and how relalg writes each operator.
// Returns whether it added them.
bool addTextbookHints(inputProblem& e, std::string_view line, const catalog& tables);

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "relalg/catalog.h"
#include "relalg/node.h"
#include "relalg/problem.h"

// Hints for habits from SQL and from textbooks, each with the relational
// algebra that relalg reads written out for the user's own input.

// A condition written with an infix operator, such as year=2, name<>'x'
// or year > 1 AND id < 3, as condition words: EQ(year,2); nothing when
// `text` is not one.
std::optional<std::string> infixCondition(std::string_view text);

// For a condition word that is none of the nine, at `n`.
void addConditionHabitHints(inputProblem& e, const node& n);

// For a table name at `n` that names no loaded table: an SQL statement, or
// a word of another notation for an operator (intersect, join, sigma, ...).
void addTableHabitHints(inputProblem& e, const node& n);

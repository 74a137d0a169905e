#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "relalg/plan.h"
#include "relalg/words.h"

// A query without minus as a union of conjunctive queries with
// comparisons: the form in which two queries' equivalence can be decided.
// Each conjunctive query reads some rows of the loaded tables (its atoms),
// asks comparisons of their values and of literals to hold, and gives one
// row (its head) for every way its atoms meet rows that pass them.

// A value a conjunctive query names: a variable, standing for one value of
// a row its atoms read, or a literal of the query.
struct cqTerm {
  static constexpr std::size_t literal = static_cast<std::size_t>(-1);
  std::size_t variable = literal;
  // For a literal: whether it is a number, and its value or its text
  // (single quotes included, as evaluation compares it).
  bool number = false;
  std::int32_t value = 0;
  std::string text;

  bool isVariable() const { return variable != literal; }
};

// Two terms of the same kind (numbers or texts) compared: EQ, NEQ, LT,
// LTE, GT or GTE.
struct cqComparison {
  queryWord word;
  cqTerm sides[2];
};

// One row of a loaded table read: its table's position in the catalog's
// name order and, per column, the variable standing for its value.
struct cqAtom {
  std::size_t table = 0;
  std::vector<std::size_t> variables;
};

struct conjunctive {
  std::vector<cqAtom> atoms;
  std::vector<cqComparison> comparisons;
  // Per variable, whether it stands for a number.
  std::vector<bool> numbers;
  // The row given, one term per column of the result.
  std::vector<cqTerm> head;
};

// The union that `p`'s expression computes over every database of its
// catalog's headers, `tables` giving the catalog's tables in name order;
// nothing when it has none (minus, an error that rows may raise, a table
// whose column type no value has) or when it takes more than `most`
// conjunctive queries. Exact, under relalg's rules: a select keeps the rows
// its condition holds for (NOT pushed to the comparisons, OR and AND
// distributed), project and rename keep the rows' values, product pairs
// them, union joins the two lists.
std::optional<std::vector<conjunctive>> unionOf(const relalg::plan& p,
                                                const std::vector<const class table*>& tables,
                                                std::size_t most);

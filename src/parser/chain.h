#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "parser/parser.h"
#include "table/row.h"

// Whether evaluation may take the product at step `s` apart into the
// tables it multiplies: a product bound whole, without error.
bool joinable(const parser::step& s);

// The tables a chain of products multiplies, left to right, each evaluated
// whole, with their rows in order. The chain owns the tables' results;
// the row pointers point into them.
struct chain {
  std::vector<std::unique_ptr<view>> tables;
  std::vector<std::vector<const row*>> rows;
  // Per column of the product's row, the table it comes from, and per
  // table, the position of its first column.
  std::vector<std::size_t> tableOf;
  std::vector<std::size_t> firstColumn;

  // The rows of the product of the tables from `from` up to `to`. Raises
  // std::bad_alloc past 2^64, as making so many would.
  std::uint64_t count(std::size_t from, std::size_t to) const;
  std::uint64_t count() const { return count(0, rows.size()); }
  // Whether the product has no rows: one of its tables has none.
  bool empty() const {
    return std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.empty(); });
  }
};

// Evaluates the tables of the chain of products at step `at` (joinable)
// left to right, as the products would. An observer in `in` is told of
// each product as it would be of one made, but counted, with its first
// rows (observer::counted()), and is told nothing of its rows otherwise.
chain gatherChain(const parser::plan& p, std::size_t at, const scope& in);

// How many rows a step over a chain makes between two reports to an
// observer (observer::making()).
constexpr std::uint64_t rowsPerReport = 1024;

// A new row of the values of `parts`, one row per table, in order; the
// values stay theirs.
unownedValuesRow rowOf(const std::vector<const row*>& parts);

// Calls `use` with one place below each of `sizes`, for every choice, in
// the order of a product (the first place changing slowest), while `use`
// returns true.
template <class visitor>
void eachChoice(const std::vector<std::size_t>& sizes, visitor&& use) {
  if (std::find(sizes.begin(), sizes.end(), 0) != sizes.end()) return;
  std::vector<std::size_t> at(sizes.size(), 0);
  for (;;) {
    if (!use(at)) return;
    std::size_t i = sizes.size();
    for (;;) {
      if (i == 0) return;
      --i;
      if (++at[i] < sizes[i]) break;
      at[i] = 0;
    }
  }
}

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "check/engine.h"

// Searching the rows of a database for the fewest on which two queries
// differ.

using deadline = std::chrono::steady_clock::time_point;

// `seconds` (finite, not negative) as the clock's duration, at most about
// thirty years: the clock counts nanoseconds in 64 bits, which a time limit
// of 1e10 seconds would overflow, and a later time cannot matter to a run.
std::chrono::steady_clock::duration secondsOf(double seconds);

// Whether the two queries differ on the chosen rows; each call is one
// evaluation of both.
using differs = std::function<bool(const choice&)>;

// One row of a database: its table and its number there.
struct place {
  std::size_t table;
  std::size_t row;
};

std::vector<place> placesOf(const choice& rows);
choice choiceOf(const std::vector<place>& places, std::size_t tables);
std::size_t sizeOf(const choice& rows);

// Per table, whether either query names it. No row of another table can
// change what a query gives, so no search needs those rows.
std::vector<bool> namedTables(const database& db, const query& yours, const query& reference);
// Every row of the tables in `named`.
choice rowsOf(const database& db, const std::vector<bool>& named);

// A few rows of `pool` on which the queries still differ, found without
// searching the whole pool: the rows that hold a value of `witness` (a row
// that one result has and the other lacks), then those that share a value
// with them, and so on for a few rounds; the whole pool when none of these
// differs. `tried` counts the evaluations.
choice seedFor(const database& db, const choice& pool, const std::vector<std::string>& witness,
               const differs& test, std::size_t& tried);

// What reduce() found.
struct reduced {
  choice rows;
  // Whether every smaller set of the pool's rows was tried and none
  // differs.
  bool smallest = false;
  std::size_t tried = 0;
};

// The most evaluations spent on proving a counterexample smallest: the
// sets of fewer rows are tried only when there are at most this many.
constexpr std::size_t largestProof = 400000;

// Takes rows out of `start`, on which `test` holds, while it still holds:
// halves, then quarters and so on, then single rows, until no single row can
// be taken out. Then tries every set of fewer rows of `pool`, smallest
// first, to prove the result smallest or find a smaller one, unless there
// are more than largestProof of them or `until` passes first.
reduced reduce(const choice& start, const choice& pool, const differs& test, deadline until);

// Calls visit(picked) for each set of `k` numbers below `n`, in
// lexicographic order, until visit returns false. Returns whether every
// set was visited.
bool forEachCombination(std::size_t n, std::size_t k,
                        const std::function<bool(const std::vector<std::size_t>&)>& visit);

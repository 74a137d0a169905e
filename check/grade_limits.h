#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "relalg/observer.h"

// Keeps one submission's evaluation within its time and memory: an
// evaluation is a student's data, and may ask for a product of billions of
// rows or run for hours. The watch is told of every step and stops the
// evaluation by raising limitReached, which the evaluator lets pass,
// releasing what it built.
//
// Time is looked at before each operator and every few condition tests,
// so one step (one product being built) can run past the deadline; the
// memory estimate bounds how long such a step can be, since a product is
// stopped before it is built when its rows would not fit.

// Raised when an evaluation reaches a limit; `what` says which, as the
// grades show it.
struct limitReached {
  std::string what;
};

// An estimate of the bytes that `rows` rows of `columns` columns take in a
// view: the row container, its value pointers and the row set's node.
std::size_t rowBytes(std::size_t rows, std::size_t columns);

class limitWatch : public observer {
 public:
  // Stops an evaluation at `until`, or when the rows it holds at once
  // would take more than `memoryBytes`.
  limitWatch(std::chrono::steady_clock::time_point until, std::size_t memoryBytes);

  void begin(const node& n) override;
  void end(const node& n, const view& ended) override;
  void tested(const node& n, std::uint64_t rows, std::uint64_t held) override;
  // Only counts and columns are read, so that a select over a product
  // never has the product made.
  std::size_t rowsRead() const override { return 0; }
  // The clock is read as rows are made instead.
  bool readsTests() const override { return false; }
  void countsOnly(const node& n) override;
  void counted(const node& n, const view& first, std::uint64_t rows) override;
  void making(std::uint64_t rows, std::size_t columns) override;

 private:
  // An operator being evaluated: what its finished operands hold.
  struct level {
    const node* at;
    // A counted product, whose rows are never made.
    bool counted = false;
    std::size_t operands = 0;
    std::size_t bytes = 0;
    std::size_t rows[2] = {0, 0};
    std::size_t columns[2] = {0, 0};
  };

  // `n` has ended with `count` rows of `columns` columns, which take memory
  // when `held`.
  void ended(const node& n, std::uint64_t count, std::size_t columns, bool held);
  void checkTime();
  void checkMemory(std::size_t coming);

  std::chrono::steady_clock::time_point deadline;
  std::size_t memory;
  std::vector<level> open;
  std::uint64_t tests = 0;
};

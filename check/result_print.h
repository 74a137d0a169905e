#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "relalg/node.h"
#include "relalg/observer.h"

// What a step's result holds, told without its rows: the column types, the
// number of rows and a 64-bit print of the set of rows, which two results
// of the same rows share whatever made them, and two results of other rows
// share only by a chance of about 2^-64 (the print of a row multiplies a
// hash of each value with its column's place; a set's print sums those of
// its rows).
struct resultPrint {
  std::vector<std::string> types;
  std::uint64_t count = 0;
  std::uint64_t print = 0;
};

// Watches one evaluation and keeps each step's resultPrint. It reads no
// result's rows but counts, so that a product under a select or a project
// is never made: a product's print is that of its rows, from its
// operands' rows alone, since a product's rows are each pair of theirs.
class resultPrinter : public observer {
 public:
  void begin(const node& n) override;
  void end(const node& n, const view& result) override;
  void counted(const node& n, const view& first, std::uint64_t rows) override;
  void tested(const node& /*n*/, std::uint64_t /*rows*/, std::uint64_t /*held*/) override {}
  std::size_t rowsRead() const override { return 0; }
  bool readsTests() const override { return false; }

  // Per node whose evaluation ended, what it gave.
  const std::map<const node*, resultPrint>& results() const { return kept; }

 private:
  // An operator or table being evaluated. For a product: the product of
  // the sums of the tables under it, each at its columns' place in the
  // product, and the place where its next operand's columns begin.
  struct level {
    const node* at;
    bool product;
    std::uint64_t sum = 1;
    std::size_t next = 0;
  };

  void ended(const node& n, const view& result, std::uint64_t rows);

  std::vector<level> open;
  std::map<const node*, resultPrint> kept;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "relalg/node.h"

class view;

// Told about each step of an evaluation as it happens, for tools that show
// how a query was evaluated. The nodes and views it is shown belong to the
// evaluation: an observer may read them during the call (a view through
// relalg::relation) and keep what it reads (counts, texts), never the
// objects themselves.
//
// An observer that reads only the first rows of each result says how many
// through rowsRead(). A select or a project over a product (or a chain of
// products) is then evaluated without making the product, as it is
// unwatched: each product is counted, only its first rows are made, and a
// select's condition nodes are told how many of the product's rows they
// held for, many rows in one call where the counts can be had from the
// tables. The counts are exactly those of the product's
// rows tested one by one.
class observer {
 public:
  // rowsRead() of an observer that reads every row of every result.
  static constexpr std::size_t whole = std::numeric_limits<std::size_t>::max();

  virtual ~observer() = default;
  // An operator or table node is about to be evaluated.
  virtual void begin(const node& n) = 0;
  // The node that began last and has not ended yet has yielded `result`.
  virtual void end(const node& n, const view& result) = 0;
  // A condition node has been evaluated for `rows` more rows, and held for
  // `held` of them.
  virtual void tested(const node& n, std::uint64_t rows, std::uint64_t held) = 0;
  // The text of `n` has been read: an operator word, a table name, a
  // condition word, an operand, a column name or a new name. What is never
  // read is named by a warning instead.
  virtual void read(const node& n) { static_cast<void>(n); }

  // How many of a result's first rows the observer reads; `whole` (the
  // default) has every product made.
  virtual std::size_t rowsRead() const { return whole; }
  // Whether it reads what tested() tells of the condition nodes of a
  // select over a counted product; when not, they are not counted, which
  // costs as much as the join again.
  virtual bool readsTests() const { return true; }
  // The product `n`, which has begun, is counted rather than made: its rows
  // take no memory, and counted() ends it instead of end().
  virtual void countsOnly(const node& n) { static_cast<void>(n); }
  // The counted product that began last and has not ended yet has yielded
  // `rows` rows, of which `first` holds the first, in order: all of them,
  // or at least rowsRead(). Only an observer whose rowsRead() is not
  // `whole` is told this.
  virtual void counted(const node& n, const view& first, std::uint64_t rows) {
    static_cast<void>(rows);
    end(n, first);
  }
  // The step under way has made `rows` more rows of `columns` values
  // (a join's pairs count as rows of one value per table they pair), which
  // it may hold until it ends: told now and then while a select or a
  // project over a counted product makes its result, and as it tests the
  // product's rows (with `rows` 0), so that an observer can keep time and
  // memory.
  virtual void making(std::uint64_t rows, std::size_t columns) {
    static_cast<void>(rows);
    static_cast<void>(columns);
  }
};

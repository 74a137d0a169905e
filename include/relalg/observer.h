#pragma once

#include "relalg/node.h"

class view;

// Told about each step of an evaluation as it happens, for tools that show
// how a query was evaluated. The nodes and views it is shown belong to the
// evaluation: an observer may read them during the call (a view through
// relalg::relation) and keep what it reads (counts, texts), never the
// objects themselves.
class observer {
 public:
  virtual ~observer() = default;
  // An operator or table node is about to be evaluated.
  virtual void begin(const node& n) = 0;
  // The node that began last and has not ended yet has yielded `result`.
  virtual void end(const node& n, const view& result) = 0;
  // A condition node has been evaluated for one row, and `held` tells how.
  virtual void tested(const node& n, bool held) = 0;
  // The text of `n` has been read: an operator word, a table name, a
  // condition word, an operand, a column name or a new name. What is never
  // read is named by a warning instead.
  virtual void read(const node& n) { static_cast<void>(n); }
};

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "relalg/node.h"
#include "relalg/problem.h"
#include "relalg/schema.h"
#include "relalg/words.h"

class table;

// A query bound to the tables it reads: what every program that reasons
// about a query's meaning (evaluation, its diagnostics, the report of its
// steps, its translation into SQL, the comparison of two queries) reads
// instead of the words of its tree.
//
// Invariants:
// 1. The steps are in the order evaluation finishes them: every input of a
//    step comes before it, and the last step is the query's expression.
// 2. Each step's name and columns are exactly those of the table
//    evaluation gives for it, whatever the rows.
// 3. Every error that does not depend on rows is found once, by binding,
//    in the order evaluation would meet it. An error that evaluation
//    raises whatever the rows ends the plan: its step is the last one
//    finished, steps evaluation would never reach are not bound, and the
//    operators that had begun when it was met follow it, unfinished.
// 4. An error that evaluation raises only for some rows (a select's
//    condition, which is evaluated only for a source that has rows; union
//    and minus, which compare columns only through rows) is kept on its
//    step, to be raised by evaluation when the rows call for it.
// 5. The steps may be moved, not copied: each owns its error.
// 6. A plan points into the query's tree and at the catalog's tables, and
//    owns neither: both must outlive it.

namespace relalg {

// A comparison's operand as bound: a column of the select's source, or a
// literal written in the query.
struct boundSide {
  // The position of the column it reads, the first of its name, or
  // `literal` for a literal.
  static constexpr std::size_t literal = static_cast<std::size_t>(-1);
  std::size_t column = literal;
  // The item as written.
  const node* item = nullptr;
  // For a number literal, its value; a text literal is the item's text,
  // single quotes included.
  std::int32_t number = 0;
};

// One word of a bound condition: AND, OR, NOT or a comparison.
struct conditionTerm {
  queryWord word;
  const node* at;
  // For a comparison, its two operands, and whether both are ints
  // (otherwise both are texts).
  boundSide sides[2] = {};
  bool numbers = false;
};

// A select's condition bound to its source's columns: its terms in the
// order one row's evaluation finishes them, the operands of AND, OR and NOT
// before the word, so that the last term is the condition's result. When
// binding found an error, the terms are those laid out before it.
struct boundCondition {
  std::vector<conditionTerm> terms;

  // The positions among the terms of the conditions under the top-level
  // ANDs, left to right: the last term's alone when it is no AND, none for
  // a condition without terms. Only for a condition bound without error.
  std::vector<std::size_t> conjuncts() const;
  // Per term, the position of the first term of the sub-condition it ends:
  // the term itself for a comparison. The sub-condition is the terms from
  // there through the term.
  std::vector<std::size_t> starts() const;
};

// When a step's error is met, relative to the step's own work.
enum class errorStage : std::uint8_t {
  entering,  // before the step begins: the nesting limit, an unknown table
  begun,     // once it has begun, before its inputs: too few operands
  inputs,    // once its inputs are evaluated: a column it does not find
};

// One step of a plan: an operator with its inputs, or a loaded table.
struct planStep {
  // The operator; nothing for a step that reads a loaded table.
  std::optional<queryWord> word;
  // When the step's error is met, and whether evaluation raises it only
  // when rows call for it (invariant 4): a select's condition, union and
  // minus.
  errorStage stage = errorStage::inputs;
  bool forRows = false;
  // For union and minus: whether the inputs have as many columns, and how
  // many leading columns agree in their type words.
  bool sameWidth = false;
  // Whether the step was bound whole. An unfinished step is an operator
  // that had begun when an error ended the plan: it has only the inputs
  // bound before the error, the last of which leads to it, and no name,
  // columns or warnings.
  bool finished = true;
  std::size_t sameTypes = 0;
  // The node of the query's tree the step stands for.
  const node* at = nullptr;
  // The step's whole text in the query line: the 1-based byte column of
  // its first byte and its length through its closing bracket.
  std::size_t column = 0;
  std::size_t length = 0;
  // Operators and condition words above the step along its path.
  std::size_t depth = 0;
  // The name of the step's result.
  std::string name;
  // For a table step, the catalog's table.
  const table* loaded = nullptr;
  // For project, the positions of the source's columns it keeps, in order.
  std::vector<std::size_t> kept;
  // For select, its condition.
  boundCondition condition;
  // The error the step raises, if any, as `stage` and `forRows` say.
  std::unique_ptr<inputProblem> error;
  // What evaluation finds most likely a slip at this step, told when it
  // finishes its inputs; a select's warnings say so when its source has
  // no rows.
  std::vector<inputProblem> warnings;

  // The positions in the plan of the step's inputs, in the order of its
  // operands: one for select, project and rename, two for the others,
  // none for a table.
  std::span<const std::size_t> inputs() const { return {input.data(), inputCount}; }
  // The columns of the step's result.
  const schema& columns() const { return *shape; }
  // Whether the two inputs of union or minus agree in every column's type.
  bool inputsAgree() const { return sameWidth && sameTypes == shape->size(); }

  // Set by binding. A step that keeps its input's columns shares them.
  std::array<std::size_t, 2> input = {0, 0};
  std::size_t inputCount = 0;
  std::shared_ptr<const schema> shape;
};

// The bound steps of one query's expression.
class plan {
 public:
  plan() = default;
  explicit plan(std::vector<planStep> bound) : all(std::move(bound)) {}

  const std::vector<planStep>& steps() const { return all; }
  const planStep& operator[](std::size_t i) const { return all[i]; }
  std::size_t size() const { return all.size(); }
  // The step of the query's expression, the last; the plan must not be
  // empty.
  const planStep& result() const { return all.back(); }
  // The step whose error ends every evaluation, if one does (invariant 3).
  const planStep* stopped() const;
  // Points each table step at find(n), for the node n that names its
  // table: the same table of another catalog (pointAt() of relalg/core.h).
  template <class finder>
  void pointTables(finder&& find) {
    for (planStep& s : all)
      if (s.loaded != nullptr) s.loaded = find(*s.at);
  }

 private:
  std::vector<planStep> all;
};

}  // namespace relalg

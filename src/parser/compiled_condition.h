#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "field/field.h"
#include "parser/scope.h"
#include "relalg/node.h"
#include "relalg/plan.h"
#include "relalg/schema.h"
#include "table/row.h"

// A select's bound condition made ready for its rows: the literals made
// once as values, the comparisons laid out in the order their results are
// needed. A select makes one only when it has a row to test, since the
// condition is evaluated, and so checked, only for a row.
class compiledCondition {
 public:
  // Makes `bound` ready, which must outlive this. When binding found an
  // error, `error`, raises it as evaluating the condition for `first`, the
  // first row to meet it, would; `watch`, when set, is then told what the
  // condition nodes before the error gave for that row, as it would be.
  compiledCondition(const relalg::boundCondition& bound, const inputProblem* error,
                    const row& first, observer* watch);
  compiledCondition(const compiledCondition&) = delete;
  compiledCondition& operator=(const compiledCondition&) = delete;

  // The commonest condition, one comparison of an int column with a
  // number: the column's position, the number and the comparison, written
  // with the column first.
  enum class op : std::uint8_t { eq, neq, lt, lte, gt, gte, both, either, negation };
  struct columnAgainstNumber {
    std::size_t column;
    std::int32_t number;
    op what;
  };
  // The condition as such a comparison, when it is one; a select's loop
  // then holds the three in registers instead of reading them for each row.
  std::optional<columnAgainstNumber> asColumnAgainstNumber() const;

  // Calls `use` with the comparison that `what` (one of eq to gte) names,
  // as a function object over two values (std::less<> for lt), so that
  // each comparison gets a loop of its own; returns what `use` returns.
  template <class visitor>
  static decltype(auto) withComparison(op what, visitor&& use) {
    switch (what) {
      case op::eq:
        return use(std::equal_to<>());
      case op::neq:
        return use(std::not_equal_to<>());
      case op::lt:
        return use(std::less<>());
      case op::lte:
        return use(std::less_equal<>());
      case op::gt:
        return use(std::greater<>());
      default:
        assert(what == op::gte);
        return use(std::greater_equal<>());
    }
  }

  // Whether the condition holds for `r`, a row of the columns it was
  // resolved against. `watch`, when set, is told what every condition node
  // gave, children before their parent.
  bool holds(const row& r, observer* watch) {
    // A single comparison, the commonest condition, needs no room for
    // results; inline, it costs a select's loop no call per row.
    if (watch == nullptr && steps.size() == 1) return compared(steps[0], r);
    return run(r, watch, steps.size());
  }

 private:
  // One side of a comparison: the row's value at `column`, or `literal`.
  struct side {
    std::size_t column;
    const field* literal;
  };
  struct step {
    op what;
    // Whether both sides are integers; otherwise both are texts. Decided
    // when the condition is bound, so that no row's value is asked its
    // class.
    bool numbers;
    const node* source;
    side sides[2];
  };

  // Evaluates the first `count` steps for `r`; returns the last result.
  bool run(const row& r, observer* watch, std::size_t count);
  // The order of the two sides of comparison `s` for `r`, as compare()
  // gives it, and whether the comparison holds.
  static int order(const step& s, const row& r) {
    const field& left = s.sides[0].literal != nullptr ? *s.sides[0].literal : *r[s.sides[0].column];
    const field& right =
        s.sides[1].literal != nullptr ? *s.sides[1].literal : *r[s.sides[1].column];
    // The classes were checked once for all rows, as compare() would check
    // them for each.
    if (s.numbers) {
      const std::int32_t a = static_cast<const integer&>(left).value;
      const std::int32_t b = static_cast<const integer&>(right).value;
      return a < b ? -1 : (b < a ? 1 : 0);
    }
    return static_cast<const char10&>(left).value().compare(
        static_cast<const char10&>(right).value());
  }
  static bool compared(const step& s, const row& r) {
    const int sign = order(s, r);
    return withComparison(s.what, [sign](auto holds) { return holds(sign, 0); });
  }

  std::vector<step> steps;
  std::vector<std::unique_ptr<field>> literals;
  // Room for the results of the steps not yet combined.
  std::vector<unsigned char> pending;
};

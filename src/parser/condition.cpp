#include <array>
#include <memory>
#include <optional>

#include "parser/compiled_condition.h"
#include "parser/parser.h"
#include "relalg/words.h"

compiledCondition::compiledCondition(const relalg::boundCondition& bound, const inputProblem* error,
                                     const row& first, observer* watch) {
  steps.reserve(bound.terms.size());
  for (const relalg::conditionTerm& t : bound.terms) {
    step s{op::eq, t.numbers, t.at, {}};
    switch (t.word) {
      case queryWord::both:
        s.what = op::both;
        break;
      case queryWord::either:
        s.what = op::either;
        break;
      case queryWord::negation:
        s.what = op::negation;
        break;
      default: {
        // In the order of the comparison words.
        static constexpr std::array<op, 6> comparisons = {op::eq,  op::neq, op::lt,
                                                          op::lte, op::gt,  op::gte};
        s.what =
            comparisons[static_cast<std::size_t>(t.word) - static_cast<std::size_t>(queryWord::eq)];
        for (std::size_t i = 0; i < 2; ++i) {
          const relalg::boundSide& b = t.sides[i];
          if (b.column != relalg::boundSide::literal) {
            s.sides[i] = {b.column, nullptr};
            continue;
          }
          std::unique_ptr<field> literal;
          if (t.numbers)
            literal = std::make_unique<integer>(b.number);
          else
            literal = std::make_unique<char10>(b.item->getText());
          s.sides[i] = {0, literal.get()};
          literals.push_back(std::move(literal));
        }
        // No more results wait at once than there are comparisons.
        pending.push_back(0);
      }
    }
    steps.push_back(s);
  }
  if (error != nullptr) {
    // The terms laid out are whole sub-conditions that the first row's
    // evaluation finished before it met the error.
    if (watch != nullptr) static_cast<void>(run(first, watch, steps.size()));
    throw *error;
  }
  if (watch == nullptr) return;
  for (const step& s : steps) {
    watch->read(*s.source);
    if (s.what != op::both && s.what != op::either && s.what != op::negation) {
      watch->read(*s.source->child(0));
      watch->read(*s.source->child(1));
    }
  }
}

std::optional<compiledCondition::columnAgainstNumber> compiledCondition::asColumnAgainstNumber()
    const {
  if (steps.size() != 1 || !steps[0].numbers) return std::nullopt;
  const step& s = steps[0];
  const bool columnFirst = s.sides[0].literal == nullptr;
  if (columnFirst == (s.sides[1].literal == nullptr)) return std::nullopt;
  const side& column = s.sides[columnFirst ? 0 : 1];
  const side& number = s.sides[columnFirst ? 1 : 0];
  // 5 < a is a > 5.
  static constexpr std::array<op, 6> swapped = {op::eq, op::neq, op::gt, op::gte, op::lt, op::lte};
  return columnAgainstNumber{column.column, static_cast<const integer&>(*number.literal).value,
                             columnFirst ? s.what : swapped[static_cast<std::size_t>(s.what)]};
}

bool compiledCondition::run(const row& r, observer* watch, std::size_t count) {
  std::size_t top = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const step& s = steps[i];
    bool held;
    switch (s.what) {
      case op::both:
        held = pending[top - 2] != 0 && pending[top - 1] != 0;
        top -= 2;
        break;
      case op::either:
        held = pending[top - 2] != 0 || pending[top - 1] != 0;
        top -= 2;
        break;
      case op::negation:
        held = pending[--top] == 0;
        break;
      default:
        held = compared(s, r);
    }
    pending[top++] = held ? 1 : 0;
    if (watch != nullptr) watch->tested(*s.source, 1, held ? 1 : 0);
  }
  return top > 0 && pending[top - 1] != 0;
}

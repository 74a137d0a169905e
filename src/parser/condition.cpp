#include <algorithm>
#include <array>
#include <cassert>
#include <memory>
#include <optional>
#include <string_view>

#include "diagnostics/habits.h"
#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "parser/compiled_condition.h"
#include "parser/parser.h"
#include "relalg/words.h"

namespace {

[[gnu::cold]] parser::EInput unknownWord(const node& n) {
  parser::EInput e{"unknown condition word: " + shown(n.text), n.column, n.text.size()};
  addNameHints(e, n.text, conditionWords());
  addConditionHabitHints(e, n);
  return e;
}

std::string withArticle(const std::string& type) {
  return (type == integer::typeWord ? "an " : "a ") + type;
}

[[noreturn, gnu::noinline, gnu::cold]] void missing(const node& n) {
  const std::string text = n.getText();
  const std::optional<queryWord> w = conditionWord(text);
  if (!w) throw unknownWord(n);
  if (joinsConditions(*w))
    throw parser::EInput{text + " needs two conditions", n.column, text.size()};
  if (*w == queryWord::negation)
    throw parser::EInput{"NOT needs a condition", n.column, text.size()};
  throw parser::EInput{text + " needs two operands", n.column, text.size()};
}

// For a word that is neither a column nor a number, compared with what may
// be a text: the comparison with the word in single quotes.
void addQuoteHint(parser::EInput& e, const node& item, const schema& columns) {
  const node& comparison = *item.getParent();
  const node& other = comparison.child(0) == &item ? *comparison.child(1) : *comparison.child(0);
  const std::string_view word = item.text;
  if (word.empty() || word.find_first_of("'\" ") != std::string_view::npos) return;
  const bool text = !other.text.empty() && other.text.front() == '\'';
  const bool charColumn = std::any_of(columns.begin(), columns.end(), [&](const column& c) {
    return c.name == other.text && c.type == char10::typeWord;
  });
  if (!text && !charColumn) return;
  const bool first = comparison.child(0) == &item;
  const std::string quoted = "'" + std::string(word) + "'";
  e.hints.push_back("a text is written in single quotes: " + shown(comparison.text) + "(" +
                    (first ? quoted : shown(other.text)) + "," +
                    (first ? shown(other.text) : quoted) + ")");
}

[[noreturn, gnu::noinline, gnu::cold]] void neither(const node& item, const schema& columns) {
  const std::string_view text = item.text;
  parser::EInput e{(text.empty() ? std::string("(empty text)") : shown(text)) +
                       " is neither a column (" + shownNames(columns) + ") nor an integer",
                   item.column, text.size()};
  addLiteralHints(e, text);
  if (e.hints.empty()) {
    std::vector<std::string> names;
    for (const column& c : columns) names.push_back(c.name);
    addNameHints(e, text, names);
  }
  if (e.hints.empty()) addQuoteHint(e, item, columns);
  throw e;
}

[[noreturn, gnu::noinline, gnu::cold]] void mixedTypes(const node& n, const std::string& left,
                                                       const std::string& right) {
  parser::EInput e{withArticle(left) + " value was compared with " + withArticle(right) +
                       " value in " + shown(n.text) + "(" + shown(n.child(0)->text) + "," +
                       shown(n.child(1)->text) + ")",
                   n.column, n.text.size()};
  e.hints.emplace_back(
      "compare a char value with a char column or a text in single quotes, and an int value "
      "with an int column or a number");
  throw e;
}

}  // namespace

compiledCondition::compiledCondition(const node& n, const schema& columns, std::size_t depth,
                                     const row& first, observer* watch) {
  try {
    resolve(n, columns, depth);
    if (watch == nullptr) return;
    for (const step& s : steps) {
      watch->read(*s.source);
      if (s.what != op::both && s.what != op::either && s.what != op::negation) {
        watch->read(*s.source->child(0));
        watch->read(*s.source->child(1));
      }
    }
  } catch (const parser::EInput&) {
    // The steps laid out so far are whole sub-conditions that the first
    // row's evaluation finished before it met the error.
    if (watch != nullptr) static_cast<void>(run(first, watch, steps.size()));
    throw;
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

compiledCondition::step compiledCondition::comparison(const node& n, const schema& columns) {
  step s{op::eq, false, &n, {}};
  const std::string* types[2];
  for (int i = 0; i < 2; ++i) {
    const node& item = *n.child(static_cast<std::size_t>(i));
    const std::string_view text = item.text;
    std::unique_ptr<field> literal;
    std::size_t position = columns.size();
    if (!text.empty() && text[0] == '\'') {
      literal = std::make_unique<char10>(std::string(text));
    } else {
      // The first column of that name, then a number.
      for (position = 0; position < columns.size() && columns[position].name != text; ++position) {
      }
      if (position == columns.size()) {
        const std::optional<std::int32_t> number = parser::readInt(text);
        if (!number) neither(item, columns);
        literal = std::make_unique<integer>(*number);
      }
    }
    if (literal) {
      types[i] = &literal->type();
      s.sides[i] = {columns.size(), literal.get()};
      literals.push_back(std::move(literal));
    } else {
      // Every row of a source that has rows fits its columns, so a column's
      // values are of its type word's class.
      types[i] = knownTypeWord(columns[position].type);
      assert(types[i] != nullptr);
      s.sides[i] = {position, nullptr};
    }
  }
  // In the order of the comparison words.
  static constexpr std::array<op, 6> comparisons = {op::eq,  op::neq, op::lt,
                                                    op::lte, op::gt,  op::gte};
  const std::optional<queryWord> w = conditionWord(n.text);
  if (!w || !isComparison(*w)) throw unknownWord(n);
  s.what = comparisons[static_cast<std::size_t>(*w) - static_cast<std::size_t>(queryWord::eq)];
  if (types[0] != types[1]) mixedTypes(n, *types[0], *types[1]);
  s.numbers = types[0] == &integer::typeWord;
  return s;
}

void compiledCondition::resolve(const node& root, const schema& columns, std::size_t depth) {
  // The walk the evaluation of one row makes, with a stack of its own so
  // that a condition nested thousands of levels deep needs no deep
  // recursion: a node is checked on the way down, and its step is laid
  // out once its operands' steps are.
  struct frame {
    const node* n;
    std::size_t depth;
    bool entered;
  };
  std::vector<frame> stack{{&root, depth, false}};
  while (!stack.empty()) {
    frame& top = stack.back();
    const node& n = *top.n;
    const std::optional<queryWord> w = conditionWord(n.text);
    const bool logical = w && joinsConditions(*w);
    const bool negation = w == queryWord::negation;
    if (!top.entered) {
      top.entered = true;
      if (top.depth >= parser::maxNesting) parser::tooDeep(n);
      const node* first = n.child(0);
      const node* second = first == nullptr ? nullptr : first->nextSibling();
      if (first == nullptr || (!negation && second == nullptr)) missing(n);
      const std::size_t below = top.depth + 1;
      if (logical) {
        // Pushed second first, so that the first is resolved first.
        stack.push_back({second, below, false});
        stack.push_back({first, below, false});
      } else if (negation) {
        stack.push_back({first, below, false});
      }
      if (logical || negation) continue;
    }
    if (logical) {
      steps.push_back({w == queryWord::both ? op::both : op::either, false, &n, {}});
    } else if (negation) {
      steps.push_back({op::negation, false, &n, {}});
    } else {
      steps.push_back(comparison(n, columns));
      // No more results wait at once than there are comparisons.
      pending.push_back(0);
    }
    stack.pop_back();
  }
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
    if (watch != nullptr) watch->tested(*s.source, held);
  }
  return top > 0 && pending[top - 1] != 0;
}

bool parser::condition(const node& n, const row& r, const schema& columns, observer* watch,
                       std::size_t depth) {
  compiledCondition resolved(n, columns, depth, r, watch);
  return resolved.holds(r, watch);
}

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "diagnostics/habits.h"
#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "diagnostics/suggest.h"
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
    throw parser::EInput{text + " needs a condition", n.column, text.size()};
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

// and(EQ(id,1),GT(id,2)) reads as a comparison named "and" of two items,
// so the error is about its first operand; the slip is the word's case.
void addCapitalsHint(parser::EInput& e, const node& item) {
  const node* comparison = item.getParent();
  if (comparison == nullptr || !item.hasChildren(1)) return;
  const std::string upper = upperCase(comparison->text);
  if (conditionWord(comparison->text) || !conditionWord(upper)) return;
  e.hints.push_back("condition words are written in capitals: " + upper + ", not " +
                    shown(comparison->text));
}

[[noreturn, gnu::noinline, gnu::cold]] void neither(const node& item, const schema& columns) {
  const std::string_view text = item.text;
  parser::EInput e{(text.empty() ? std::string("(empty text)") : shown(text)) +
                       " is neither a column (" + shownNames(columns) + ") nor an integer",
                   item.column, text.size()};
  addCapitalsHint(e, item);
  if (e.hints.empty()) addLiteralHints(e, text);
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

// The comparison at `n`, whose word `w` may be none: both operands are
// resolved first, then the word, then the types, as one row's evaluation
// meets them.
relalg::conditionTerm boundComparison(const node& n, std::optional<queryWord> w,
                                      const schema& columns) {
  relalg::conditionTerm t{queryWord::eq, &n};
  const std::string* types[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const node& item = *n.child(i);
    const std::string_view text = item.text;
    relalg::boundSide& s = t.sides[i];
    s.item = &item;
    if (!text.empty() && text[0] == '\'') {
      types[i] = &char10::typeWord;
      continue;
    }
    // The first column of that name, then a number.
    std::size_t position = 0;
    while (position < columns.size() && columns[position].name != text) ++position;
    if (position < columns.size()) {
      s.column = position;
      // Every row of a source that has rows fits its columns, so a
      // column's values are of its type word's class. A source with a
      // column of a type word no value has has no rows, and its condition
      // is never evaluated; such a column counts as one of texts, as it is
      // in SQL.
      const std::string* type = knownTypeWord(columns[position].type);
      types[i] = type != nullptr ? type : &char10::typeWord;
      continue;
    }
    const std::optional<std::int32_t> number = parser::readInt(text);
    if (!number) neither(item, columns);
    s.number = *number;
    types[i] = &integer::typeWord;
  }
  if (!w || !isComparison(*w)) throw unknownWord(n);
  t.word = *w;
  if (types[0] != types[1]) mixedTypes(n, *types[0], *types[1]);
  t.numbers = types[0] == &integer::typeWord;
  return t;
}

// Lays the condition at `root` out as one row's evaluation walks it, with a
// stack of its own so that a condition nested thousands of levels deep
// needs no deep recursion: a node is checked on the way down, and its term
// is laid out once its operands' terms are. Raises the first error met.
void layOut(const node& root, const schema& columns, std::size_t depth,
            std::vector<relalg::conditionTerm>& terms) {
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
      if (top.depth >= parser::maxNesting) throw parser::tooDeep(n);
      const node* first = n.child(0);
      const node* second = first == nullptr ? nullptr : first->nextSibling();
      if (first == nullptr || (!negation && second == nullptr)) missing(n);
      const std::size_t below = top.depth + 1;
      if (logical) {
        // Pushed second first, so that the first is laid out first.
        stack.push_back({second, below, false});
        stack.push_back({first, below, false});
      } else if (negation) {
        stack.push_back({first, below, false});
      }
      if (logical || negation) continue;
    }
    if (logical || negation)
      terms.push_back(relalg::conditionTerm{*w, &n});
    else
      terms.push_back(boundComparison(n, w, columns));
    stack.pop_back();
  }
}

}  // namespace

void parser::bindCondition(const node& n, const schema& columns, std::size_t depth,
                           relalg::boundCondition& into) {
  layOut(n, columns, depth, into.terms);
}

#include <memory>
#include <string_view>

#include "parser/hints.h"
#include "parser/parser.h"
#include "parser/shown.h"

namespace {

bool isComparisonWord(std::string_view word) {
  return word == "EQ" || word == "NEQ" || word == "LT" || word == "LTE" || word == "GT" ||
         word == "GTE";
}

// Applies the comparison `word` names; raises EUnknownOp for any other word.
bool applyComparison(std::string_view word, const field& left, const field& right) {
  if (word == "EQ") return left == right;
  if (word == "NEQ") return left != right;
  if (word == "LT") return left < right;
  if (word == "LTE") return left <= right;
  if (word == "GT") return left > right;
  if (word == "GTE") return left >= right;
  throw parser::EUnknownOp();
}

[[gnu::cold]] parser::EInput unknownWord(const node& n) {
  parser::EInput e{"unknown condition word: " + shown(n.text), n.column, n.text.size()};
  addNameHints(e, n.text, conditionWords());
  return e;
}

std::string withArticle(const std::string& type) {
  return (type == integer::typeWord ? "an " : "a ") + type;
}

}  // namespace

field* parser::operand(std::string_view text, const row& r, const schema& columns, bool& fromRow) {
  fromRow = false;
  if (!text.empty() && text[0] == '\'') return new char10(std::string(text));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == text) {
      fromRow = true;
      return r[i];
    }
  }
  const std::optional<std::int32_t> number = readInt(text);
  if (!number) {
    EInput e{(text.empty() ? std::string("(empty text)") : shown(text)) + " is neither a column (" +
                 shownNames(columns) + ") nor an integer",
             0, text.size()};
    addLiteralHints(e, text);
    if (e.hints.empty()) {
      std::vector<std::string> names;
      for (const column& c : columns) names.push_back(c.name);
      addNameHints(e, text, names);
    }
    throw e;
  }
  return new integer(*number);
}

namespace {

// One comparison: both operands resolved, then the word examined. Kept out
// of parser::condition so that the frames of deeply nested AND, OR and NOT
// stay small.
[[gnu::noinline]] bool comparison(const node& n, const row& r, const schema& columns) {
  const node* operands[2] = {n.child(0), n.child(1)};
  // Literals are made for this one comparison and deleted right after it.
  std::unique_ptr<field> made[2];
  field* sides[2];
  for (int i = 0; i < 2; ++i) {
    const node& item = *operands[i];
    bool fromRow = false;
    try {
      sides[i] = parser::operand(item.text, r, columns, fromRow);
    } catch (parser::EInput& e) {
      e.column = item.column;
      e.length = item.text.size();
      throw;
    }
    if (!fromRow) made[i].reset(sides[i]);
  }
  try {
    return applyComparison(n.text, *sides[0], *sides[1]);
  } catch (const field::EType&) {
    parser::EInput e{withArticle(sides[0]->type()) + " value was compared with " +
                         withArticle(sides[1]->type()) + " value in " + shown(n.text) + "(" +
                         shown(operands[0]->text) + "," + shown(operands[1]->text) + ")",
                     n.column, n.text.size()};
    e.hints.push_back(
        "compare a char value with a char column or a text in single quotes, and an int value "
        "with an int column or a number");
    throw e;
  } catch (const parser::EUnknownOp&) {
    throw unknownWord(n);
  }
}

[[noreturn, gnu::noinline, gnu::cold]] void missing(const node& n) {
  const std::string word = n.getText();
  if (word == "AND" || word == "OR")
    throw parser::EInput{word + " needs two conditions", n.column, word.size()};
  if (word == "NOT") throw parser::EInput{"NOT needs a condition", n.column, word.size()};
  if (isComparisonWord(word))
    throw parser::EInput{word + " needs two operands", n.column, word.size()};
  throw unknownWord(n);
}

}  // namespace

bool parser::condition(const node& n, const row& r, const schema& columns, observer* watch,
                       std::size_t depth) {
  if (depth >= maxNesting) tooDeep(n);
  // A string_view compares its length first, before any byte of the word.
  const std::string_view word = n.text;
  const bool logical = word == "AND" || word == "OR";
  const bool negation = !logical && word == "NOT";
  const node* first = n.child(0);
  const node* second = first == nullptr ? nullptr : first->nextSibling();
  if (first == nullptr || (!negation && second == nullptr)) missing(n);
  bool held;
  if (negation) {
    held = !condition(*first, r, columns, watch, depth + 1);
  } else if (!logical) {
    held = comparison(n, r, columns);
  } else {
    const bool left = condition(*first, r, columns, watch, depth + 1);
    const bool right = condition(*second, r, columns, watch, depth + 1);
    held = word == "AND" ? left && right : left || right;
  }
  if (watch != nullptr) watch->tested(n, held);
  return held;
}

#include <memory>
#include <string_view>

#include "parser/parser.h"

namespace {

bool isComparisonWord(std::string_view word) {
  return word == "EQ" || word == "NEQ" || word == "LT" || word == "LTE" || word == "GT" ||
         word == "GTE";
}

// Applies the comparison `word` names; raises EUnknownOp for any other word.
bool compare(std::string_view word, const field& left, const field& right) {
  if (word == "EQ") return left == right;
  if (word == "NEQ") return left != right;
  if (word == "LT") return left < right;
  if (word == "LTE") return left <= right;
  if (word == "GT") return left > right;
  if (word == "GTE") return left >= right;
  throw parser::EUnknownOp();
}

std::string withArticle(const std::string& type) {
  return (type == integer::typeWord ? "an " : "a ") + type;
}

}  // namespace

field* parser::operand(const std::string& text, const row& r, const schema& columns,
                       bool& fromRow) {
  fromRow = false;
  if (!text.empty() && text[0] == '\'') return new char10(text);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == text) {
      fromRow = true;
      return r[i];
    }
  }
  const std::optional<std::int32_t> number = readInt(text);
  if (!number) {
    throw EInput{(text.empty() ? "(empty text)" : text) + " is neither a column (" +
                 columns.nameList() + ") nor an integer"};
  }
  return new integer(*number);
}

namespace {

// One comparison: both operands resolved, then the word examined. Kept out
// of parser::condition so that the frames of deeply nested AND, OR and NOT
// stay small.
[[gnu::noinline]] bool comparison(const node& n, const row& r, const schema& columns) {
  const auto& children = n.children;
  // Literals are made for this one comparison and deleted right after it.
  std::unique_ptr<field> made[2];
  field* sides[2];
  for (int i = 0; i < 2; ++i) {
    const node& item = *children[i];
    bool fromRow = false;
    try {
      sides[i] = parser::operand(item.text, r, columns, fromRow);
    } catch (parser::EInput& e) {
      e.column = item.column;
      throw;
    }
    if (!fromRow) made[i].reset(sides[i]);
  }
  try {
    return compare(n.text, *sides[0], *sides[1]);
  } catch (const field::EType&) {
    throw parser::EInput{withArticle(sides[0]->type()) + " value was compared with " +
                             withArticle(sides[1]->type()) + " value in " + n.text + "(" +
                             children[0]->text + "," + children[1]->text + ")",
                         n.column};
  } catch (const parser::EUnknownOp&) {
    throw parser::EInput{"unknown condition word: " + n.text, n.column};
  }
}

[[noreturn, gnu::noinline, gnu::cold]] void missing(const node& n) {
  const std::string& word = n.text;
  if (word == "AND" || word == "OR") throw parser::EInput{word + " needs two conditions", n.column};
  if (word == "NOT") throw parser::EInput{"NOT needs a condition", n.column};
  throw parser::EInput{
      isComparisonWord(word) ? word + " needs two operands" : "unknown condition word: " + word,
      n.column};
}

}  // namespace

bool parser::condition(const node& n, const row& r, const schema& columns, std::size_t depth) {
  if (depth >= maxNesting) tooDeep(n);
  // A view compares its length first, before any byte of the word.
  const std::string_view word = n.text;
  const auto& children = n.children;
  const bool logical = word == "AND" || word == "OR";
  const bool negation = !logical && word == "NOT";
  if (children.size() < (negation ? 1U : 2U)) missing(n);
  if (negation) return !condition(*children[0], r, columns, depth + 1);
  if (!logical) return comparison(n, r, columns);
  const bool first = condition(*children[0], r, columns, depth + 1);
  const bool second = condition(*children[1], r, columns, depth + 1);
  return word == "AND" ? first && second : first || second;
}

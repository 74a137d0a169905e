#include "condition.h"

#include <array>
#include <cassert>
#include <optional>
#include <utility>

#include "field/field.h"
#include "quote.h"
#include "relalg.h"
#include "relalg/utf8.h"
#include "relalg/words.h"
#include "tables.h"

const char* const forEveryQuery =
    " (relalg checks this only on rows, and no row here fails it, but SQL checks it for every "
    "query)";

void checkCondition(const node& n, const relation& source, std::size_t depth) {
  // A condition's errors depend on the types of the values, never on the
  // values themselves, so a row of made-up values of the source's types
  // meets every error any row would. A column of a type word that no value
  // has holds texts in SQL, and is checked as a char column.
  row made;
  schema typed;
  for (column c : source.columns) {
    const bool number = isIntegerType(c.type);
    c.type = number ? integer::typeWord : char10::typeWord;
    made.appendLiteral(c.type, number ? "0" : "");
    typed.append(std::move(c));
  }
  try {
    relalg::holds(n, made, typed, depth);
  } catch (parser::EInput& e) {
    e.message += forEveryQuery;
    throw;
  }
}

namespace {

std::string_view comparisonOperator(std::string_view text) {
  // In the order of the comparison words.
  static constexpr std::array<std::string_view, 6> operators = {"=", "<>", "<", "<=", ">", ">="};
  const std::optional<queryWord> w = conditionWord(text);
  assert(w && isComparison(*w));
  return operators[static_cast<std::size_t>(*w) - static_cast<std::size_t>(queryWord::eq)];
}

// An operand as SQL writes it, resolved as relalg resolves it: a quoted
// text, else the first column of that name, else an integer.
struct operand {
  std::string sql;
  bool text;
};

operand resolve(const node& item, const relation& source, std::string_view alias,
                const dialect& d) {
  const std::string_view word = item.text;
  if (!word.empty() && word[0] == '\'') {
    if (word.find('\0') != std::string_view::npos)
      throw parser::EInput{std::string("this text holds a NUL byte, ") + d.nulReason, item.column,
                           item.text.size()};
    if (d.utf8Only && !isUtf8(word))
      throw parser::EInput{std::string("this text is not valid UTF-8, ") + d.utf8Reason,
                           item.column,
                           item.text.size(),
                           {d.utf8Hint}};
    operand o{"", true};
    appendString(o.sql, word);
    return o;
  }
  for (std::size_t i = 0; i < source.columns.size(); ++i) {
    if (source.columns[i].name == word)
      return {std::string(alias) + "." + source.sqlColumns[i],
              !isIntegerType(source.columns[i].type)};
  }
  const std::optional<std::int32_t> number = relalg::intValue(word);
  assert(number);
  return {std::to_string(*number), false};
}

bool isWord(const node& n, queryWord w) { return conditionWord(n.text) == w; }

// Appends `n`, which nests `depth` levels below the top of its condition.
void append(std::string& out, const node& n, const relation& source, std::string_view alias,
            const dialect& d, std::size_t depth) {
  if (depth >= d.maxConditionWords) {
    throw parser::EInput{std::string("the condition is nested too deeply for ") + d.engine +
                             " (at most " + std::to_string(d.maxConditionWords) +
                             " condition words along one path)",
                         n.column, n.text.size()};
  }
  const bool conjunction = isWord(n, queryWord::both);
  if (isWord(n, queryWord::negation)) {
    const node& inner = *n.child(0);
    const bool bracket = isWord(inner, queryWord::both) || isWord(inner, queryWord::either);
    out += bracket ? "NOT (" : "NOT ";
    append(out, inner, source, alias, d, depth + 1);
    if (bracket) out += ')';
  } else if (conjunction || isWord(n, queryWord::either)) {
    // AND and OR are associative, so only an OR inside an AND needs
    // brackets, and chains of either stay flat.
    const node* sides[2] = {n.child(0), n.child(0)->nextSibling()};
    for (int i = 0; i < 2; ++i) {
      if (i == 1) out += conjunction ? " AND " : " OR ";
      const bool bracket = conjunction && isWord(*sides[i], queryWord::either);
      if (bracket) out += '(';
      append(out, *sides[i], source, alias, d, depth + 1);
      if (bracket) out += ')';
    }
  } else {
    const operand left = resolve(*n.child(0), source, alias, d);
    const operand right = resolve(*n.child(0)->nextSibling(), source, alias, d);
    assert(left.text == right.text);
    out += left.sql;
    if (left.text) out += std::string(" COLLATE ") + d.byteOrder;
    out += ' ';
    out += comparisonOperator(n.text);
    out += ' ';
    out += right.sql;
  }
}

}  // namespace

void appendCondition(std::string& out, const node& n, const relation& source,
                     std::string_view alias, const dialect& d) {
  append(out, n, source, alias, d, 0);
}

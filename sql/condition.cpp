#include "condition.h"

#include <array>
#include <cassert>
#include <optional>
#include <vector>

#include "quote.h"
#include "relalg/core.h"
#include "relalg/utf8.h"
#include "relalg/words.h"
#include "tables.h"

const char* const forEveryQuery =
    " (relalg checks this only on rows, and no row here fails it, but SQL checks it for every "
    "query)";

namespace {

std::string_view comparisonOperator(queryWord w) {
  // In the order of the comparison words.
  static constexpr std::array<std::string_view, 6> operators = {"=", "<>", "<", "<=", ">", ">="};
  assert(isComparison(w));
  return operators[static_cast<std::size_t>(w) - static_cast<std::size_t>(queryWord::eq)];
}

// An operand as SQL writes it, resolved as relalg resolves it: a quoted
// text, else the first column of that name, else an integer.
struct operand {
  std::string sql;
  bool text;
};

operand resolve(const relalg::boundSide& side, const relation& source, std::string_view alias,
                const dialect& d) {
  const node& item = *side.item;
  const std::string_view word = item.text;
  if (side.column != relalg::boundSide::literal)
    return {std::string(alias) + "." + source.sqlColumns[side.column],
            !isIntegerType(source.columns[side.column].type)};
  if (!word.empty() && word[0] == '\'') {
    if (word.find('\0') != std::string_view::npos)
      throw inputProblem{std::string("this text holds a NUL byte, ") + d.nulReason, item.column,
                         item.text.size()};
    if (d.utf8Only && !isUtf8(word))
      throw inputProblem{std::string("this text is not valid UTF-8, ") + d.utf8Reason,
                         item.column,
                         item.text.size(),
                         {d.utf8Hint}};
    operand o{"", true};
    appendString(o.sql, word);
    return o;
  }
  return {std::to_string(side.number), false};
}

// The condition's terms as a tree: per term, the positions of its operands
// among the terms, which come before it.
class termTree {
 public:
  explicit termTree(const relalg::boundCondition& c) : terms(c.terms), operands(c.terms.size()) {
    std::vector<std::size_t> done;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      const queryWord w = terms[i].word;
      const std::size_t count = joinsConditions(w) ? 2 : w == queryWord::negation ? 1 : 0;
      for (std::size_t k = count; k-- > 0;) {
        operands[i][k] = done.back();
        done.pop_back();
      }
      done.push_back(i);
    }
  }

  // Appends term `i`, which nests `depth` levels below the top of its
  // condition.
  void append(std::string& out, std::size_t i, const relation& source, std::string_view alias,
              const dialect& d, std::size_t depth) const {
    const relalg::conditionTerm& t = terms[i];
    if (depth >= d.maxConditionWords) {
      throw inputProblem{std::string("the condition is nested too deeply for ") + d.engine +
                             " (at most " + std::to_string(d.maxConditionWords) +
                             " condition words along one path)",
                         t.at->column, t.at->text.size()};
    }
    const bool conjunction = t.word == queryWord::both;
    if (t.word == queryWord::negation) {
      const std::size_t inner = operands[i][0];
      const bool bracket = joinsConditions(terms[inner].word);
      out += bracket ? "NOT (" : "NOT ";
      append(out, inner, source, alias, d, depth + 1);
      if (bracket) out += ')';
    } else if (joinsConditions(t.word)) {
      // AND and OR are associative, so only an OR inside an AND needs
      // brackets, and chains of either stay flat.
      for (std::size_t k = 0; k < 2; ++k) {
        if (k == 1) out += conjunction ? " AND " : " OR ";
        const std::size_t side = operands[i][k];
        const bool bracket = conjunction && terms[side].word == queryWord::either;
        if (bracket) out += '(';
        append(out, side, source, alias, d, depth + 1);
        if (bracket) out += ')';
      }
    } else {
      const operand left = resolve(t.sides[0], source, alias, d);
      const operand right = resolve(t.sides[1], source, alias, d);
      assert(left.text == right.text);
      out += left.sql;
      if (left.text) out += std::string(" COLLATE ") + d.byteOrder;
      out += ' ';
      out += comparisonOperator(t.word);
      out += ' ';
      out += right.sql;
    }
  }

 private:
  const std::vector<relalg::conditionTerm>& terms;
  std::vector<std::array<std::size_t, 2>> operands;
};

}  // namespace

void appendCondition(std::string& out, const relalg::boundCondition& condition,
                     const relation& source, std::string_view alias, const dialect& d) {
  assert(!condition.terms.empty());
  termTree(condition).append(out, condition.terms.size() - 1, source, alias, d, 0);
}

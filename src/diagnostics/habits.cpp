#include "diagnostics/habits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/shown.h"
#include "diagnostics/suggest.h"
#include "relalg/words.h"
#include "table/table.h"

namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// `text` trimmed and without the brackets that enclose all of it, however
// many pairs: (a > 1) reads as a > 1, (a) = (b) stays as it is.
std::string_view unbracketed(std::string_view text) {
  text = trimmed(text);
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    int depth = 0;
    bool quoted = false;
    std::size_t closes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\'') quoted = !quoted;
      if (quoted) continue;
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) {
        closes = i;
        break;
      }
    }
    if (closes != text.size() - 1) break;
    text = trimmed(text.substr(1, text.size() - 2));
  }
  return text;
}

// Where the word `word` stands alone in `text`, outside quotes and
// brackets, in any case, from `from` on; npos when it does not.
std::size_t findWord(std::string_view text, std::string_view word, std::size_t from = 0) {
  const std::string low = lowerCase(text);
  bool quoted = false;
  int depth = 0;
  for (std::size_t i = 0; i < low.size(); ++i) {
    if (low[i] == '\'') quoted = !quoted;
    if (!quoted && low[i] == '(') ++depth;
    if (!quoted && low[i] == ')') --depth;
    if (quoted || depth != 0 || i < from || low.compare(i, word.size(), word) != 0) continue;
    const bool before = i == 0 || low[i - 1] == ' ';
    const bool after = i + word.size() == low.size() || low[i + word.size()] == ' ';
    if (before && after) return i;
  }
  return std::string_view::npos;
}

// Whether `text` can be one operand of a comparison: a name, a number or
// a text in quotes, nothing that a bracket or a comma would split.
bool isOperand(std::string_view text) {
  if (text.empty()) return false;
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return true;
  return text.find_first_of("(), '") == std::string_view::npos;
}

// One comparison such as year>=2, as GTE(year,2).
std::optional<std::string> infixComparison(std::string_view whole) {
  const std::string_view text = unbracketed(whole);
  static const std::array<std::pair<std::string_view, queryWord>, 11> operators = {{
      {"<>", queryWord::neq},
      {"!=", queryWord::neq},
      {"≠", queryWord::neq},
      {"<=", queryWord::lte},
      {"≤", queryWord::lte},
      {">=", queryWord::gte},
      {"≥", queryWord::gte},
      {"==", queryWord::eq},
      {"=", queryWord::eq},
      {"<", queryWord::lt},
      {">", queryWord::gt},
  }};
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') quoted = !quoted;
    if (quoted) continue;
    for (const auto& [symbol, word] : operators) {
      if (text.compare(i, symbol.size(), symbol) != 0) continue;
      const std::string_view left = unbracketed(text.substr(0, i));
      const std::string_view right = unbracketed(text.substr(i + symbol.size()));
      if (!isOperand(left) || !isOperand(right)) return std::nullopt;
      return spelled(word) + "(" + std::string(left) + "," + std::string(right) + ")";
    }
  }
  return std::nullopt;
}

// `text` cut at every `word` standing alone, SQL's AND or OR, as relalg
// conditions of its parts joined by the condition word `w`, nested to the
// right.
std::optional<std::string> joinedBy(std::string_view whole, std::string_view word, queryWord w,
                                    std::optional<std::string> (*part)(std::string_view)) {
  const std::string_view text = unbracketed(whole);
  const std::size_t at = findWord(text, word);
  if (at == std::string_view::npos) return part(text);
  const std::optional<std::string> left = part(text.substr(0, at));
  const std::optional<std::string> right = joinedBy(text.substr(at + word.size()), word, w, part);
  if (!left || !right) return std::nullopt;
  return spelled(w) + "(" + *left + "," + *right + ")";
}

std::optional<std::string> conjunction(std::string_view text) {
  return joinedBy(text, "and", queryWord::both, infixComparison);
}

std::optional<std::string> disjunction(std::string_view text) {
  return joinedBy(text, "or", queryWord::either, conjunction);
}

// The relational algebra of SELECT columns FROM tables [WHERE condition],
// when each part is that simple.
std::optional<std::string> fromSql(std::string_view statement) {
  const std::size_t from = findWord(statement, "from");
  if (lowerCase(statement.substr(0, 7)) != "select " || from == std::string_view::npos)
    return std::nullopt;
  const std::size_t where = findWord(statement, "where", from);
  const std::string_view columns = trimmed(statement.substr(7, from - 7));
  const std::string_view tables = trimmed(statement.substr(
      from + 4, where == std::string_view::npos ? std::string_view::npos : where - from - 4));
  if (columns.empty() || tables.empty()) return std::nullopt;
  std::string source;
  std::size_t start = 0;
  for (std::size_t comma = 0; comma != std::string_view::npos; start = comma + 1) {
    comma = tables.find(',', start);
    const std::string_view name = trimmed(tables.substr(start, comma - start));
    if (name.empty() || name.find(' ') != std::string_view::npos) return std::nullopt;
    if (source.empty()) {
      source = name;
    } else {
      std::string combined = spelled(queryWord::product) + "(";
      combined += source;
      combined += ',';
      combined += name;
      combined += ')';
      source = std::move(combined);
    }
  }
  if (where != std::string_view::npos) {
    const std::optional<std::string> condition = disjunction(statement.substr(where + 5));
    if (!condition) return std::nullopt;
    source = spelled(queryWord::select) + "(" + source + "," + *condition + ")";
  }
  if (columns == "*") return source;
  std::string kept;
  start = 0;
  for (std::size_t comma = 0; comma != std::string_view::npos; start = comma + 1) {
    comma = columns.find(',', start);
    const std::string_view name = trimmed(columns.substr(start, comma - start));
    if (name.empty() || name.find(' ') != std::string_view::npos) return std::nullopt;
    kept += "," + std::string(name);
  }
  return spelled(queryWord::project) + "(" + source + kept + ")";
}

// `word` with the operands of `n`, in relalg's bracket form.
std::string withOperands(std::string_view word, const node& n) {
  std::string text(word);
  if (!n.hasChildren(1)) return text + "(...)";
  text += '(';
  for (const node& c : n.children()) text += c.toString() + ",";
  text.back() = ')';
  return text;
}

}  // namespace

std::optional<std::string> infixCondition(std::string_view text) { return disjunction(text); }

void addConditionHabitHints(inputProblem& e, const node& n) {
  if (n.hasChildren(1)) return;
  if (const std::optional<std::string> words = infixCondition(n.text))
    e.hints.push_back("a comparison is a condition word before its two operands: " +
                      shown(*words, 4 * longestShown));
}

void addTableHabitHints(inputProblem& e, const node& n) {
  const bool topLevel = n.getParent() != nullptr && n.getParent()->getParent() == nullptr;
  if (topLevel && lowerCase(n.text.substr(0, 7)) == "select ") {
    // Commas separate items, so the statement's columns are split among
    // the top-level items.
    std::string statement;
    for (const node* c = &n; c != nullptr; c = c->nextSibling())
      statement += (statement.empty() ? "" : ",") + c->toString();
    e.notes.emplace_back("relalg reads relational algebra, not SQL");
    if (const std::optional<std::string> algebra = fromSql(statement))
      e.hints.push_back("write it as " + shown(*algebra, 4 * longestShown));
    else
      e.hints.emplace_back(
          "write it with select(source,condition), project(source,column,...) and product(a,b)");
    return;
  }
  const std::string word = lowerCase(n.text);
  struct habit {
    std::vector<std::string_view> words;
    std::optional<queryWord> relalg;
    const char* what;
  };
  static const std::array<habit, 8> habits = {{
      {{"intersect", "intersection"}, std::nullopt, nullptr},
      {{"join", "natural_join"}, std::nullopt, nullptr},
      {{"divide", "division"},
       std::nullopt,
       "it is written with project, product and minus, as the recipe for it in "
       "docs/query-language.md shows"},
      {{"except", "difference"}, queryWord::minus, nullptr},
      {{"times", "cross"}, queryWord::product, nullptr},
      {{"pi"}, queryWord::project, nullptr},
      {{"sigma"}, queryWord::select, nullptr},
      {{"rho"}, queryWord::rename, nullptr},
  }};
  for (const habit& h : habits) {
    if (std::find(h.words.begin(), h.words.end(), word) == h.words.end()) continue;
    if (h.relalg) {
      const std::string called = spelled(*h.relalg);
      e.hints.push_back("relalg calls it " + called + ": " +
                        shown(withOperands(called, n), 4 * longestShown));
    } else if (h.what == nullptr) {
      // The user's operands when there are two, and a and b otherwise.
      const bool two = n.hasChildren(2) && !n.hasChildren(3);
      const std::string a = two ? n.child(0)->toString() : "a";
      const std::string b = two ? n.child(1)->toString() : "b";
      std::string written;
      if (h.words.front() == "join") {
        written = spelled(queryWord::select) + "(" + spelled(queryWord::product) + "(";
        written += a;
        written += ',';
        written += b;
        written += ")," + spelled(queryWord::eq) + "(x,y))";
        e.hints.push_back("relalg has no " + word + ": a join is a select over a product, as in " +
                          shown(written, 4 * longestShown) +
                          " with a column x of the first and y of the second");
      } else {
        const std::string minus = spelled(queryWord::minus);
        written = minus + "(";
        written += a;
        written += "," + minus + "(";
        written += a;
        written += ',';
        written += b;
        written += "))";
        e.hints.push_back("relalg has no " + word + ": the rows in both are " +
                          shown(written, 4 * longestShown));
      }
    } else {
      e.hints.push_back("relalg has no " + word + ": " + h.what);
    }
    return;
  }
}

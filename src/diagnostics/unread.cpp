#include "diagnostics/unread.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string>
#include <utility>

#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "relalg/words.h"
#include "tree/items.h"

std::size_t spanLength(std::string_view line, const node& n) {
  assert(n.column >= 1 && n.column <= line.size() + 1);
  const std::size_t start = n.column - 1;
  std::size_t end = line.size();
  bool quoted = false;
  std::size_t depth = 0;
  for (std::size_t i = start; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' || c == ',') {
      if (depth == 0) {
        end = i;
        break;
      }
      if (c == ')' && --depth == 0) {
        end = i + 1;
        break;
      }
    }
  }
  while (end > start && line[end - 1] == ' ') --end;
  return end - start;
}

namespace {

// What evaluation takes a node for, which decides how many of its
// children it reads.
enum class role { expression, condition, name, newName };

bool startsWithWord(std::string_view text, std::string_view word) {
  if (text.size() <= word.size() || text[word.size()] != ' ') return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((text[i] | 0x20) != (word[i] | 0x20)) return false;
  return true;
}

class finder {
 public:
  finder(std::string_view queryLine, const catalog& loaded) : line(queryLine), tables(loaded) {}

  void walk(const node& root) {
    std::vector<std::pair<const node*, role>> pending;
    if (const node* expression = root.child(0)) {
      pending.emplace_back(expression, role::expression);
      const node* after = expression->nextSibling();
      if (after != nullptr && !unknownTable(*expression)) afterQuery(*expression, *after);
    }
    while (!pending.empty()) {
      const auto [n, what] = pending.back();
      pending.pop_back();
      visit(*n, what, pending);
    }
    quote();
    std::stable_sort(found.begin(), found.end(), [](const inputProblem& a, const inputProblem& b) {
      return a.column < b.column;
    });
  }

  std::vector<inputProblem> found;

 private:
  std::string_view line;
  const catalog& tables;

  bool unknownTable(const node& n) const {
    const std::vector<std::string>& words = operatorWords();
    return std::find(words.begin(), words.end(), n.text) == words.end() &&
           tables.find(n.getText()) == nullptr;
  }

  std::string text(const node& n) const {
    return std::string(line.substr(n.column - 1, spanLength(line, n)));
  }

  // A problem that names `first` and the siblings after it.
  inputProblem from(const node& first, std::string message) const {
    const node* last = &first;
    while (last->nextSibling() != nullptr) last = last->nextSibling();
    const std::size_t end = last->column - 1 + spanLength(line, *last);
    return {std::move(message), first.column, end - (first.column - 1)};
  }

  std::string siblingsText(const node& first) const {
    const inputProblem p = from(first, {});
    return std::string(line.substr(p.column - 1, p.length));
  }

  // Whether `n` follows the closing bracket of the item before it with no
  // separator between them.
  bool rightAfterBracket(const node& n) const {
    std::size_t i = n.column - 1;
    while (i > 0 && line[i - 1] == ' ') --i;
    return i > 0 && line[i - 1] == ')';
  }

  void visit(const node& n, role what, std::vector<std::pair<const node*, role>>& pending) {
    const std::optional<queryWord> word = what == role::expression  ? operatorWord(n.text)
                                          : what == role::condition ? conditionWord(n.text)
                                                                    : std::nullopt;
    // How many children the word takes, and what they are; a word that
    // reads all its children has no surplus.
    std::size_t takes = 0;
    const char* takesWhat = nullptr;
    bool readsChildren = true;
    auto push = [&](std::size_t i, role r) {
      if (const node* c = n.child(i)) pending.emplace_back(c, r);
    };
    if (what == role::expression) {
      if (word == queryWord::select) {
        takes = 2;
        takesWhat = "a source and a condition";
        push(1, role::condition);
        push(0, role::expression);
      } else if (word == queryWord::project) {
        for (const node& c : n.children())
          if (&c != n.child(0)) pending.emplace_back(&c, role::name);
        push(0, role::expression);
      } else if (word == queryWord::product || word == queryWord::unite ||
                 word == queryWord::minus) {
        takes = 2;
        takesWhat = "two operands";
        push(1, role::expression);
        push(0, role::expression);
      } else if (word == queryWord::rename) {
        takes = 2;
        takesWhat = "a source and a new name";
        push(1, role::newName);
        push(0, role::expression);
      } else {
        readsChildren = false;
      }
    } else if (what == role::condition) {
      if (word && joinsConditions(*word)) {
        takes = 2;
        takesWhat = "two conditions";
        push(1, role::condition);
        push(0, role::condition);
      } else if (word == queryWord::negation) {
        takes = 1;
        takesWhat = "one condition";
        push(0, role::condition);
      } else {
        takes = 2;
        takesWhat = "two operands";
        push(1, role::name);
        push(0, role::name);
      }
    } else if (what == role::newName) {
      for (const node& c : n.children()) pending.emplace_back(&c, role::name);
    } else {
      readsChildren = false;
    }
    if (!readsChildren) {
      const bool named = what != role::expression || !unknownTable(n);
      if (n.hasChildren(1) && named) bracketsAfterName(n);
      return;
    }
    if (takesWhat == nullptr) return;
    if (const node* extra = n.child(takes)) surplus(n, word, *extra, takesWhat);
  }

  void bracketsAfterName(const node& n) {
    found.push_back(from(*n.child(0), "the brackets after " + shown(n.text) +
                                          " are not read: a table name, a column name or a "
                                          "value has no operands"));
  }

  // The warning for the operands of `n`, the word `w`, from `extra` on,
  // which `w` does not read.
  void surplus(const node& n, std::optional<queryWord> w, const node& extra,
               const char* takesWhat) {
    const std::string word(n.text);
    const std::string ignored = siblingsText(extra);
    // Items of blanks alone, as before a closing bracket, hold nothing.
    if (ignored.empty()) return;
    // A word takes at least one child, so one comes before `extra`.
    const node* before = n.child(0);
    while (before->nextSibling() != &extra) before = before->nextSibling();
    for (const queryWord joins : {queryWord::both, queryWord::either}) {
      const std::string_view infix = entryOf(joins).text;
      if (!rightAfterBracket(extra) || !startsWithWord(extra.text, infix)) continue;
      std::string rest = extra.toString().substr(infix.size());
      rest.erase(0, rest.find_first_not_of(' '));
      inputProblem p = from(extra, shown(ignored) + " after " + shown(text(*before)) +
                                       " is not read: " + std::string(infix) +
                                       " is written before its two conditions");
      p.hints.push_back("write " + std::string(infix) + "(" + shown(before->toString()) + "," +
                        shown(rest) + ")");
      found.push_back(std::move(p));
      return;
    }
    inputProblem p =
        from(extra, word + " takes " + takesWhat + ", so " + shown(ignored) + " is not read");
    if (w && joinsConditions(*w) && extra.nextSibling() == nullptr) {
      const node& second = *n.child(1);
      p.hints.push_back("nest them to combine more than two: " + word + "(" +
                        shown(n.child(0)->toString()) + "," + word + "(" +
                        shown(second.toString()) + "," + shown(extra.toString()) + "))");
    } else if (w == queryWord::rename && !n.child(1)->hasChildren(1)) {
      p.hints.push_back("write the new column names in brackets after the new name: " + word + "(" +
                        shown(n.child(0)->toString()) + "," + shown(n.child(1)->text) + "(" +
                        shown(ignored) + "))");
    } else if (w == queryWord::select && extra.nextSibling() == nullptr && extra.hasChildren(1)) {
      const std::string both = spelled(queryWord::both);
      p.hints.push_back("combine conditions with " + both + ": " + word + "(" +
                        shown(n.child(0)->toString()) + "," + both + "(" +
                        shown(n.child(1)->toString()) + "," + shown(extra.toString()) + "))");
    }
    found.push_back(std::move(p));
  }

  void afterQuery(const node& expression, const node& after) {
    const std::string ignored = siblingsText(after);
    if (ignored.empty()) return;
    inputProblem p = from(after, "the query is one expression, so " + shown(ignored) + " after " +
                                     shown(text(expression)) + " is not read");
    if (expression.nextSibling() == &after && ignored == ";")
      p.hints.emplace_back("remove the ;: a query does not end with one");
    else
      p.hints.emplace_back("put the whole query in one expression, or remove what follows it");
    found.push_back(std::move(p));
  }

  void quote() {
    const std::size_t at = shapeOf(line, '(', ')', ',').openQuote;
    if (at == 0) return;
    inputProblem p{"this quote is never closed, so the rest of the line is one text", at,
                   line.size() + 1 - at};
    // The text most likely ends where the next item or bracket begins.
    const std::size_t end = line.find_first_of(",)", at);
    if (end != std::string_view::npos) {
      std::string closed(line);
      closed.insert(end, 1, '\'');
      p.hints.push_back("close the quote, as in " + shown(closed, 4 * longestShown));
    }
    found.push_back(std::move(p));
  }
};

}  // namespace

std::vector<inputProblem> unreadParts(std::string_view line, const node& root,
                                      const catalog& tables) {
  finder f(line, tables);
  f.walk(root);
  return std::move(f.found);
}

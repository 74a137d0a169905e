#include "diagnostics/slips.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/shown.h"
#include "relalg/words.h"

namespace {

// How many columns of a schema bear each name. A condition or project of
// many names over many columns looks each up once in a map; a few columns,
// as most schemas have, are counted in place, which costs no allocation on
// the way of every select.
class nameCounts {
 public:
  explicit nameCounts(const schema& columns) : all(columns) {
    if (columns.size() <= few) return;
    for (const column& c : columns) ++counts[c.name];
  }
  std::size_t operator()(std::string_view name) const {
    if (all.size() <= few)
      return static_cast<std::size_t>(std::count_if(
          all.begin(), all.end(), [name](const column& c) { return c.name == name; }));
    const auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }

 private:
  static constexpr std::size_t few = 16;
  const schema& all;
  std::map<std::string_view, std::size_t> counts;
};

std::vector<std::size_t> positionsOf(const schema& columns, std::string_view name) {
  std::vector<std::size_t> at;
  for (std::size_t p = 0; p < columns.size(); ++p)
    if (columns[p].name == name) at.push_back(p + 1);
  return at;
}

std::string listed(const std::vector<std::size_t>& positions) {
  std::string text;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) text += i + 1 == positions.size() ? " and " : ", ";
    text += std::to_string(positions[i]);
  }
  return text;
}

using relalg::planStep;

// The product that gave step `source` its columns, through the operators
// that keep their first input's columns.
const planStep* productUnder(const std::vector<planStep>& steps, std::size_t source) {
  const planStep* s = &steps[source];
  while (s->word == queryWord::select || s->word == queryWord::unite || s->word == queryWord::minus)
    s = &steps[s->input[0]];
  return s->word == queryWord::product ? s : nullptr;
}

// Where the columns of a repeated name come from, and the rename that
// tells them apart, when a product made them.
void addProductRemarks(inputProblem& w, const std::vector<planStep>& steps, std::size_t source) {
  const planStep* product = productUnder(steps, source);
  if (product == nullptr) return;
  const planStep& left = steps[product->input[0]];
  const planStep& right = steps[product->input[1]];
  const schema& l = left.columns();
  const schema& r = right.columns();
  const std::size_t width = l.size();
  auto range = [](std::size_t from, std::size_t to) {
    return from == to ? "position " + std::to_string(from)
                      : "positions " + std::to_string(from) + " to " + std::to_string(to);
  };
  if (width > 0 && !r.empty())
    w.notes.push_back(range(1, width) + " come from " + shown(left.name) + ", " +
                      range(width + 1, width + r.size()) + " from " + shown(right.name) +
                      ", the operands of " + shown(product->at->toString()));
  std::string names;
  for (const column& c : r) {
    const bool clash =
        std::any_of(l.begin(), l.end(), [&](const column& o) { return o.name == c.name; });
    names += (names.empty() ? "" : ",") + c.name + (clash ? "2" : "");
  }
  w.hints.push_back("rename one side to tell them apart, as in " + spelled(queryWord::product) +
                    "(" + shown(left.at->toString()) + "," + spelled(queryWord::rename) + "(" +
                    shown(right.at->toString()) + "," + right.name + "2(" + shown(names) + ")))");
}

bool isColumnText(std::string_view text) { return text.empty() || text.front() != '\''; }

// The comparisons of the condition at `n` that evaluation reads.
std::vector<const node*> comparisons(const node& n) {
  std::vector<const node*> found;
  std::vector<const node*> pending{&n};
  while (!pending.empty()) {
    const node& c = *pending.back();
    pending.pop_back();
    const std::optional<queryWord> w = conditionWord(c.text);
    const std::size_t takes = w && joinsConditions(*w) ? 2 : w == queryWord::negation ? 1 : 0;
    if (takes == 0) {
      if (c.hasChildren(2)) found.push_back(&c);
      continue;
    }
    for (std::size_t i = takes; i-- > 0;)
      if (const node* operand = c.child(i)) pending.push_back(operand);
  }
  return found;
}

}  // namespace

std::vector<inputProblem> conditionWarnings(const node& select, const std::vector<planStep>& steps,
                                            std::size_t source) {
  std::vector<inputProblem> found;
  const schema& columns = steps[source].columns();
  const nameCounts countOf(columns);
  for (const node* c : comparisons(*select.child(1))) {
    const node& left = *c->child(0);
    const node& right = *c->child(1);
    if (isColumnText(left.text) && left.text == right.text && countOf(left.text) > 0) {
      const std::vector<std::size_t> l = positionsOf(columns, left.text);
      const std::optional<queryWord> word = conditionWord(c->text);
      const char* when = nullptr;
      if (word == queryWord::eq || word == queryWord::lte || word == queryWord::gte)
        when = "every row";
      if (word == queryWord::neq || word == queryWord::lt || word == queryWord::gt) when = "no row";
      if (when == nullptr) continue;
      inputProblem w{shown(c->toString()) + " compares column " + shown(left.text) +
                         " with itself, so it holds for " + when,
                     c->column, c->text.size()};
      if (l.size() > 1) {
        w.notes.push_back("both operands read the first " + shown(left.text) + ", at position " +
                          std::to_string(l.front()) + " of positions " + listed(l));
        addProductRemarks(w, steps, source);
      }
      found.push_back(std::move(w));
      continue;
    }
    for (const node* operand : {&left, &right}) {
      if (!isColumnText(operand->text) || countOf(operand->text) < 2) continue;
      const std::vector<std::size_t> at = positionsOf(columns, operand->text);
      inputProblem w{"column " + shown(operand->text) + " is at positions " + listed(at) +
                         " of the source, and the condition reads the first",
                     operand->column, operand->text.size()};
      addProductRemarks(w, steps, source);
      found.push_back(std::move(w));
    }
  }
  return found;
}

std::vector<inputProblem> projectWarnings(const node& project, const std::vector<planStep>& steps,
                                          std::size_t source) {
  std::vector<inputProblem> found;
  const schema& columns = steps[source].columns();
  const nameCounts countOf(columns);
  std::map<std::string_view, std::size_t> asked;
  for (const node* c = project.child(1); c != nullptr; c = c->nextSibling()) ++asked[c->text];
  for (const node* c = project.child(1); c != nullptr; c = c->nextSibling()) {
    // A name asked for more than once means its columns one by one.
    if (countOf(c->text) < 2 || asked[c->text] > 1) continue;
    const std::vector<std::size_t> at = positionsOf(columns, c->text);
    inputProblem w{"column " + shown(c->text) + " is at positions " + listed(at) +
                       " of the source, and project keeps the first",
                   c->column, c->text.size()};
    addProductRemarks(w, steps, source);
    found.push_back(std::move(w));
  }
  return found;
}

void addRemovedColumnHint(inputProblem& e, const std::vector<planStep>& steps, std::size_t source,
                          std::string_view name) {
  std::vector<std::size_t> pending{source};
  while (!pending.empty()) {
    const planStep& s = steps[pending.back()];
    const node& n = *s.at;
    pending.pop_back();
    for (const node* c = s.word == queryWord::rename ? n.child(2) : nullptr; c != nullptr;
         c = c->nextSibling()) {
      if (c->text != name) continue;
      // A name close to it would be a guess about a slip already known.
      e.hints.clear();
      e.notes.push_back(shown(name) +
                        " is one of the names that rename at 1:" + std::to_string(n.column) +
                        " does not read, since they are not in brackets after the new name");
      return;
    }
    if (s.word == queryWord::project) {
      bool kept = false;
      for (const node* c = n.child(1); c != nullptr; c = c->nextSibling())
        kept = kept || c->text == name;
      if (!kept && !positionsOf(steps[s.input[0]].columns(), name).empty()) {
        e.notes.push_back(shown(name) + " was removed by project at 1:" + std::to_string(n.column) +
                          ", which keeps only " + shownNames(s.columns()));
        e.hints.push_back("name " + shown(name) + " in that project too, or use it before it");
        return;
      }
    }
    // The first input is looked at first.
    for (std::size_t i = s.inputCount; i-- > 0;) pending.push_back(s.input[i]);
  }
}

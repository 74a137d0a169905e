#include "diagnostics/slips.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/shown.h"
#include "parser/parser.h"

namespace {

// The name and columns of the expression at `n`, as evaluating it over tables of
// the same columns but no rows gives them; nothing when that fails. Only
// the source of a slip already met is evaluated this way.
using shape = std::pair<std::string, schema>;
std::optional<shape> shapeOf(const node& n, const catalog& tables) {
  catalog shapes;
  for (const auto& entry : tables)
    shapes.slot(entry.first) = std::make_unique<table>(entry.first, entry.second->getSchema());
  try {
    const std::unique_ptr<view> v = parser::evaluate(n, scope{shapes});
    return shape(v->name(), v->getSchema());
  } catch (const parser::EInput&) {
    return std::nullopt;
  }
}

// How many columns of `columns` bear each name, so that a condition or
// project of many names over many columns looks each up once.
std::map<std::string_view, std::size_t> nameCounts(const schema& columns) {
  std::map<std::string_view, std::size_t> counts;
  for (const column& c : columns) ++counts[c.name];
  return counts;
}

std::size_t countOf(const std::map<std::string_view, std::size_t>& counts, std::string_view name) {
  const auto it = counts.find(name);
  return it == counts.end() ? 0 : it->second;
}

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

// The product that gave `source` its columns, through the operators that
// keep their first operand's columns.
const node* productUnder(const node& source) {
  const node* n = &source;
  while (n != nullptr && (n->text == "select" || n->text == "union" || n->text == "minus"))
    n = n->child(0);
  return n != nullptr && n->text == "product" && n->hasChildren(2) ? n : nullptr;
}

// Where the columns of a repeated name come from, and the rename that
// tells them apart, when a product made them.
void addProductRemarks(inputProblem& w, const node& source, const catalog& tables) {
  const node* product = productUnder(source);
  if (product == nullptr) return;
  const std::optional<shape> left = shapeOf(*product->child(0), tables);
  const std::optional<shape> right = shapeOf(*product->child(1), tables);
  if (!left || !right) return;
  const auto& [leftName, l] = *left;
  const auto& [rightName, r] = *right;
  const std::size_t width = l.size();
  auto range = [](std::size_t from, std::size_t to) {
    return from == to ? "position " + std::to_string(from)
                      : "positions " + std::to_string(from) + " to " + std::to_string(to);
  };
  if (width > 0 && !r.empty())
    w.notes.push_back(range(1, width) + " come from " + shown(leftName) + ", " +
                      range(width + 1, width + r.size()) + " from " + shown(rightName) +
                      ", the operands of " + shown(product->toString()));
  std::string names;
  for (const column& c : r) {
    const bool clash =
        std::any_of(l.begin(), l.end(), [&](const column& o) { return o.name == c.name; });
    names += (names.empty() ? "" : ",") + c.name + (clash ? "2" : "");
  }
  w.hints.push_back("rename one side to tell them apart, as in product(" +
                    shown(product->child(0)->toString()) + ",rename(" +
                    shown(product->child(1)->toString()) + "," + rightName + "2(" + shown(names) +
                    ")))");
}

void warn(const scope& in, inputProblem w) {
  if (in.warnings != nullptr) in.warnings->push_back(std::move(w));
}

bool isColumnText(std::string_view text) { return text.empty() || text.front() != '\''; }

// The comparisons of the condition at `n` that evaluation reads.
std::vector<const node*> comparisons(const node& n) {
  std::vector<const node*> found;
  std::vector<const node*> pending{&n};
  while (!pending.empty()) {
    const node& c = *pending.back();
    pending.pop_back();
    const std::size_t takes = c.text == "AND" || c.text == "OR" ? 2 : c.text == "NOT" ? 1 : 0;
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

void warnAboutCondition(const node& select, const schema& source, bool evaluated, const scope& in) {
  if (in.warnings == nullptr || !select.hasChildren(2)) return;
  const std::size_t before = in.warnings->size();
  const node& from = *select.child(0);
  const std::map<std::string_view, std::size_t> counts = nameCounts(source);
  for (const node* c : comparisons(*select.child(1))) {
    const node& left = *c->child(0);
    const node& right = *c->child(1);
    if (isColumnText(left.text) && left.text == right.text && countOf(counts, left.text) > 0) {
      const std::vector<std::size_t> l = positionsOf(source, left.text);
      const std::string_view word = c->text;
      const char* when = nullptr;
      if (word == "EQ" || word == "LTE" || word == "GTE") when = "every row";
      if (word == "NEQ" || word == "LT" || word == "GT") when = "no row";
      if (when == nullptr) continue;
      inputProblem w{shown(c->toString()) + " compares column " + shown(left.text) +
                         " with itself, so it holds for " + when,
                     c->column, c->text.size()};
      if (l.size() > 1) {
        w.notes.push_back("both operands read the first " + shown(left.text) + ", at position " +
                          std::to_string(l.front()) + " of positions " + listed(l));
        addProductRemarks(w, from, in.tables);
      }
      warn(in, std::move(w));
      continue;
    }
    for (const node* operand : {&left, &right}) {
      if (!isColumnText(operand->text) || countOf(counts, operand->text) < 2) continue;
      const std::vector<std::size_t> at = positionsOf(source, operand->text);
      inputProblem w{"column " + shown(operand->text) + " is at positions " + listed(at) +
                         " of the source, and the condition reads the first",
                     operand->column, operand->text.size()};
      addProductRemarks(w, from, in.tables);
      warn(in, std::move(w));
    }
  }
  if (evaluated) return;
  for (std::size_t i = before; i < in.warnings->size(); ++i)
    (*in.warnings)[i].notes.emplace_back(
        "the select's source has no rows here, so the condition is not evaluated at all");
}

void warnAboutProject(const node& project, const schema& source, const scope& in) {
  if (in.warnings == nullptr) return;
  const std::map<std::string_view, std::size_t> counts = nameCounts(source);
  std::map<std::string_view, std::size_t> asked;
  for (const node* c = project.child(1); c != nullptr; c = c->nextSibling()) ++asked[c->text];
  for (const node* c = project.child(1); c != nullptr; c = c->nextSibling()) {
    // A name asked for more than once means its columns one by one.
    if (countOf(counts, c->text) < 2 || asked[c->text] > 1) continue;
    const std::vector<std::size_t> at = positionsOf(source, c->text);
    inputProblem w{"column " + shown(c->text) + " is at positions " + listed(at) +
                       " of the source, and project keeps the first",
                   c->column, c->text.size()};
    addProductRemarks(w, *project.child(0), in.tables);
    warn(in, std::move(w));
  }
}

void addRemovedColumnHint(inputProblem& e, const node& source, std::string_view name,
                          const catalog& tables) {
  std::vector<const node*> pending{&source};
  while (!pending.empty()) {
    const node& n = *pending.back();
    pending.pop_back();
    for (const node* c = n.text == "rename" ? n.child(2) : nullptr; c != nullptr;
         c = c->nextSibling()) {
      if (c->text != name) continue;
      // A name close to it would be a guess about a slip already known.
      e.hints.clear();
      e.notes.push_back(shown(name) +
                        " is one of the names that rename at 1:" + std::to_string(n.column) +
                        " does not read, since they are not in brackets after the new name");
      return;
    }
    if (n.text == "project" && n.hasChildren(1)) {
      bool kept = false;
      for (const node* c = n.child(1); c != nullptr; c = c->nextSibling())
        kept = kept || c->text == name;
      const std::optional<shape> before = kept ? std::nullopt : shapeOf(*n.child(0), tables);
      const std::optional<shape> after = before ? shapeOf(n, tables) : std::nullopt;
      if (after && !positionsOf(before->second, name).empty()) {
        e.notes.push_back(shown(name) + " was removed by project at 1:" + std::to_string(n.column) +
                          ", which keeps only " + shownNames(after->second));
        e.hints.push_back("name " + shown(name) + " in that project too, or use it before it");
        return;
      }
    }
    if (n.text == "select" || n.text == "project" || n.text == "rename") {
      if (const node* first = n.child(0)) pending.push_back(first);
    } else if (n.text == "product" || n.text == "union" || n.text == "minus") {
      for (std::size_t i = 2; i-- > 0;)
        if (const node* operand = n.child(i)) pending.push_back(operand);
    }
  }
}

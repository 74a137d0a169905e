#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "parser/chain.h"
#include "parser/compiled_condition.h"
#include "parser/join.h"
#include "parser/parser.h"
#include "parser/projected.h"
#include "parser/warn.h"
#include "table/gathered.h"
#include "table/merge.h"

namespace {

// Makes the rows the walk of mergeRows() keeps the rows of `left`. An
// operand that stands for a table lends its rows, of which only the kept
// ones are copied; the others hand theirs over, which allocates nothing.
// When both lend, `left` lends the kept ones in turn: a union or a
// difference of tables copies no row.
void mergeInto(view& left, view& right, keep what) {
  const bool leftOwn = !left.standsForTable();
  const bool rightOwn = !right.standsForTable();
  if (!leftOwn && !rightOwn) {
    left.lendRows(mergeLent(left.rows(), right.rows(), what));
    return;
  }
  const rowSet leftTaken = leftOwn ? left.takeRows() : rowSet();
  const rowSet rightTaken = rightOwn ? right.takeRows() : rowSet();
  left.setRows(mergeRows({leftOwn ? leftTaken : left.rows(), leftOwn},
                         {rightOwn ? rightTaken : right.rows(), rightOwn}, what));
}

// Keeps the rows of `source` whose int at the column stands to the number
// as the comparison asks, with the three held by value in a loop made for
// that comparison.
void keepComparing(view& source, const compiledCondition::columnAgainstNumber& c) {
  compiledCondition::withComparison(
      c.what, [&source, column = c.column, number = c.number](auto holds) {
        source.keepOnly([column, number, holds](const row& r) {
          return holds(static_cast<const integer&>(*r[column]).value, number);
        });
      });
}

}  // namespace

void warnOf(const parser::step& s, const scope& in, bool evaluated) {
  if (in.warnings == nullptr) return;
  for (const inputProblem& w : s.warnings) {
    in.warnings->push_back(w);
    if (!evaluated)
      in.warnings->back().notes.emplace_back(
          "the select's source has no rows here, so the condition is not evaluated at all");
  }
}

std::unique_ptr<view> parser::select(const plan& p, const step& s, const scope& in) {
  if (std::optional<std::unique_ptr<view>> join = joined(p, s, in)) return std::move(*join);
  std::unique_ptr<view> source = evaluate(p, s.input[0], in);
  // A condition is made ready, and so checked, only when a row is to meet
  // it.
  const bool evaluated = !source->rows().empty();
  warnOf(s, in, evaluated);
  if (!evaluated) return source;
  compiledCondition test(s.condition, s.error.get(), *source->rows().front(), in.watch);
  // The result has the source's name and columns, and the rows kept stay
  // where they are: nothing else refers to the source.
  if (const auto simple = in.watch == nullptr ? test.asColumnAgainstNumber() : std::nullopt) {
    keepComparing(*source, *simple);
    return source;
  }
  source->keepOnly([&](const row& r) { return test.holds(r, in.watch); });
  return source;
}

namespace {

// The error for a requested column that the forward scan of keptPositions()
// cannot match, with what would work: the name it was meant to be, or the
// order the columns must be named in.
[[gnu::noinline, gnu::cold]] parser::EInput projectMismatch(const node& n, const node& missing,
                                                            const schema& columns) {
  parser::EInput e{"project found no column " + shown(missing.text) +
                       " (columns are matched in the order of the source's columns: " +
                       shownNames(columns) + ")",
                   missing.column, missing.text.size()};
  std::vector<std::string> names;
  for (const column& c : columns) names.push_back(c.name);
  if (std::find(names.begin(), names.end(), missing.text) == names.end()) {
    addNameHints(e, missing.text, names);
    return e;
  }
  // The name is a column, so it was named out of order or once too often.
  std::map<std::string_view, std::size_t> asked;
  std::map<std::string_view, std::size_t> present;
  for (const node* c = n.child(1); c != nullptr; c = c->nextSibling()) ++asked[c->text];
  for (const std::string& name : names) ++present[name];
  bool repeated = false;
  for (const auto& [name, count] : asked) repeated = repeated || count > present[name];
  std::vector<std::string> order;
  for (const std::string& name : names) {
    auto it = asked.find(name);
    if (it == asked.end() || it->second == 0) continue;
    it->second = 0;  // listed once
    order.push_back(name);
  }
  if (repeated) {
    e.hints.emplace_back("project keeps a column once: name each column once");
    return e;
  }
  // A long list would not help: the message already names the columns.
  if (order.size() <= 12) {
    std::string list;
    for (const std::string& name : order) list += (list.empty() ? "" : ",") + shown(name);
    e.hints.push_back("name the columns in the order of the source: " + list);
  }
  return e;
}

}  // namespace

namespace {

// A hash of a value: two equal values, of one class, share it.
std::uint64_t valueHash(const field& v) {
  if (&v.type() == &integer::typeWord)
    return static_cast<std::uint32_t>(static_cast<const integer&>(v).value) * 0x9e3779b97f4a7c15ULL;
  return std::hash<std::string_view>()(static_cast<const char10&>(v).value());
}

}  // namespace

// Kept apart from project() so that deep nesting pays for a small frame.
[[gnu::noinline]] void projectInto(view& result, const rowSet& from,
                                   const std::vector<std::size_t>& positions) {
  constexpr std::size_t lookedUpAtMost = 4096;
  gatheredRows gathered;
  // While the result is small, the distinct rows made so far by a hash of
  // their values: a row met again is found without making it.
  std::unordered_map<std::uint64_t, std::vector<const row*>> made;
  const auto hashOf = [&](const row& r) {
    std::uint64_t h = 0;
    for (const std::size_t p : positions) h = h * 0x100000001b3ULL ^ valueHash(*r[p]);
    return h;
  };
  const auto sameAt = [&](const row& projected, const row& r) {
    for (std::size_t i = 0; i < positions.size(); ++i)
      if (compare(*projected[i], *r[positions[i]]) != 0) return false;
    return true;
  };
  bool looking = true;
  gathered.reserve(std::min(from.size(), lookedUpAtMost));
  rowLookahead ahead(from);
  for (const row* r : from) {
    ahead.step();
    std::vector<const row*>* same = nullptr;
    if (looking) {
      same = &made[hashOf(*r)];
      if (std::any_of(same->begin(), same->end(), [&](const row* m) { return sameAt(*m, *r); }))
        continue;
    }
    unownedValuesRow projected(new row);
    projected->reserve(positions.size());
    for (const std::size_t p : positions) projected->append((*r)[p]);
    gathered.add(std::move(projected));
    if (!looking) continue;
    same->push_back(gathered.back());
    if (gathered.size() < lookedUpAtMost) continue;
    // Many distinct rows: the rest are gathered with their repeats, which
    // the sort drops, at the cost of a sort instead of a lookup each.
    looking = false;
    made.clear();
    gathered.reserve(from.size());
  }
  result.setRows(gathered.sorted(positions.size()));
}

// Kept apart from project() so that deep nesting pays for a small frame.
[[gnu::noinline]] std::vector<std::size_t> parser::keptPositions(const node& n,
                                                                 const schema& columns) {
  std::vector<std::size_t> positions;
  const node* wanted = n.child(1);
  for (std::size_t p = 0; p < columns.size() && wanted != nullptr; ++p) {
    if (columns[p].name == wanted->text) {
      positions.push_back(p);
      wanted = wanted->nextSibling();
    }
  }
  if (wanted != nullptr) throw projectMismatch(n, *wanted, columns);
  return positions;
}

std::unique_ptr<view> parser::project(const plan& p, const step& s, const scope& in) {
  if (std::optional<std::unique_ptr<view>> made = projectedProduct(p, s, in))
    return std::move(*made);
  std::unique_ptr<view> source = evaluate(p, s.input[0], in);
  if (s.error) throw *s.error;
  warnOf(s, in);
  if (in.watch != nullptr)
    for (const node* c = s.at->child(1); c != nullptr; c = c->nextSibling()) in.watch->read(*c);
  auto result = std::make_unique<view>(source->name(), s.columns());
  projectInto(*result, source->rows(), s.kept);
  return result;
}

std::unique_ptr<view> parser::product(const plan& p, const step& s, const scope& in) {
  std::unique_ptr<view> left = evaluate(p, s.input[0], in);
  std::unique_ptr<view> right = evaluate(p, s.input[1], in);
  auto result = std::make_unique<view>(left->name() + "*" + right->name(),
                                       concat(left->columns(), right->columns()));
  // The pairs come in row order, the left row deciding first, and none
  // twice: each is appended without a comparison.
  std::vector<const row*> parts(2);
  for (const row* l : left->rows()) {
    parts[0] = l;
    for (const row* r : right->rows()) {
      parts[1] = r;
      unownedValuesRow combined = rowOf(parts);
      result->append(combined.get());
      static_cast<void>(combined.release());
    }
  }
  left.reset();
  right.reset();
  return result;
}

std::unique_ptr<view> parser::unite(const plan& p, const step& s, const scope& in) {
  std::unique_ptr<view> left = evaluate(p, s.input[0], in);
  std::unique_ptr<view> right = evaluate(p, s.input[1], in);
  if (right->rows().empty()) return left;
  // Moving the right rows in one by one, the first would fail the check of
  // table::insert if any does: all have the right operand's schema.
  if (s.error) throw *s.error;
  mergeInto(*left, *right, keep::either);
  return left;
}

std::unique_ptr<view> parser::minus(const plan& p, const step& s, const scope& in) {
  std::unique_ptr<view> left = evaluate(p, s.input[0], in);
  std::unique_ptr<view> right = evaluate(p, s.input[1], in);
  if (left->rows().empty() || right->rows().empty()) return left;
  // Rows of different lengths never meet in a lookup.
  if (!s.sameWidth) throw *s.error;
  // Looking each right row up among the left rows, as taking the rows out
  // one by one does, compares values of different classes exactly when a
  // right row agrees with a left row up to the first column whose types
  // differ; no row is taken out then, since equal rows have equal types.
  if (!s.inputsAgree()) {
    if (prefixesMeet(left->rows(), right->rows(), s.sameTypes)) throw *s.error;
    return left;
  }
  mergeInto(*left, *right, keep::leftOnly);
  return left;
}

std::unique_ptr<view> parser::rename(const plan& p, const step& s, const scope& in) {
  std::unique_ptr<view> source = evaluate(p, s.input[0], in);
  source->setName(s.name);
  if (in.watch != nullptr) {
    const node& names = *s.at->child(1);
    in.watch->read(names);
    const node* newName = names.child(0);
    for (std::size_t i = 0; i < s.columns().size() && newName != nullptr; ++i) {
      in.watch->read(*newName);
      newName = newName->nextSibling();
    }
  }
  warnOf(s, in);
  source->setSchema(s.columns());
  return source;
}

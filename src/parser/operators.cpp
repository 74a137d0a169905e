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
#include "parser/compiled_condition.h"
#include "parser/parser.h"
#include "table/merge.h"
#include "table/sort.h"

namespace {

// Makes the rows the walk of mergeRows() keeps the rows of `left`. An
// operand that stands for a table lends its rows, of which only the kept
// ones are copied; the others hand theirs over, which allocates nothing.
void mergeInto(view& left, view& right, keep what) {
  const bool leftOwn = !left.standsForTable();
  const bool rightOwn = !right.standsForTable();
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

// Tells in.warnings of the warnings `s` found, as evaluation meets them.
void warnOf(const parser::step& s, const scope& in, bool evaluated = true) {
  if (in.warnings == nullptr) return;
  for (const inputProblem& w : s.warnings) {
    in.warnings->push_back(w);
    if (!evaluated)
      in.warnings->back().notes.emplace_back(
          "the select's source has no rows here, so the condition is not evaluated at all");
  }
}

using columnPair = std::pair<std::size_t, std::size_t>;

// The pairs of distinct columns of a select's source, the smaller position
// first, that the condition's top-level conjuncts compare for equality:
// EQ(a,b) under ANDs only, each side a column.
std::vector<columnPair> equalPairs(const relalg::boundCondition& c) {
  std::vector<columnPair> pairs;
  for (const std::size_t at : c.conjuncts()) {
    const relalg::conditionTerm& t = c.terms[at];
    if (t.word != queryWord::eq) continue;
    const std::size_t a = t.sides[0].column;
    const std::size_t b = t.sides[1].column;
    if (a == relalg::boundSide::literal || b == relalg::boundSide::literal || a == b) continue;
    pairs.emplace_back(std::min(a, b), std::max(a, b));
  }
  return pairs;
}

// The values of `r` at `columns`, as one text that two rows share exactly
// when their values there are equal: each value's class, length and bytes.
std::string keyOf(const row& r, const std::vector<std::size_t>& columns) {
  std::string key;
  for (const std::size_t c : columns) {
    digitBuffer digits;
    const std::string_view text = textOf(*r[c], digits);
    key += &r[c]->type() == &integer::typeWord ? 'i' : 't';
    key += std::to_string(text.size());
    key += ':';
    key += text;
  }
  return key;
}

// A new row of `l`'s values, then `r`'s; the values stay theirs.
unownedValuesRow joinedRow(const row& l, const row& r) {
  unownedValuesRow combined(new row);
  combined->reserve(l.size() + r.size());
  for (std::size_t i = 0; i < l.size(); ++i) combined->append(l[i]);
  for (std::size_t i = 0; i < r.size(); ++i) combined->append(r[i]);
  return combined;
}

// Some rows of a product: those of its rows whose values are equal in each
// pair of columns asked for, wherever that could be told before the
// product was whole, and perhaps others. `whole` tells whether the product
// itself has rows.
struct cutProduct {
  std::unique_ptr<view> rows;
  bool whole = false;
};

bool joinable(const parser::step& s) {
  return s.word == queryWord::product && !s.error && s.finished;
}

// The product step `at`, cut by `equal`, pairs of its columns' positions:
// the pairs within one side cut that side first when it is a product too,
// and the pairs across the two sides pair only the rows that share their
// values, each side's rows keyed by them. The sides are evaluated left
// first, as the product does.
cutProduct productCut(const parser::plan& p, std::size_t at, const std::vector<columnPair>& equal,
                      const scope& in) {
  const parser::step& s = p[at];
  const std::size_t leftWidth = p[s.input[0]].columns().size();
  std::vector<columnPair> inLeft;
  std::vector<columnPair> inRight;
  std::vector<std::size_t> leftKey;
  std::vector<std::size_t> rightKey;
  for (const auto& [a, b] : equal) {
    if (b < leftWidth) {
      inLeft.emplace_back(a, b);
    } else if (a >= leftWidth) {
      inRight.emplace_back(a - leftWidth, b - leftWidth);
    } else {
      leftKey.push_back(a);
      rightKey.push_back(b - leftWidth);
    }
  }
  const auto side = [&](std::size_t input, const std::vector<columnPair>& pairs) {
    if (!pairs.empty() && joinable(p[input])) return productCut(p, input, pairs, in);
    cutProduct whole{parser::evaluate(p, input, in)};
    whole.whole = !whole.rows->rows().empty();
    return whole;
  };
  cutProduct left = side(s.input[0], inLeft);
  cutProduct right = side(s.input[1], inRight);
  cutProduct cut{std::make_unique<view>(left.rows->name() + "*" + right.rows->name(),
                                        concat(left.rows->columns(), right.rows->columns())),
                 left.whole && right.whole};
  const auto add = [&](const row& l, const row& r) {
    unownedValuesRow combined = joinedRow(l, r);
    if (cut.rows->insert(combined.get())) static_cast<void>(combined.release());
  };
  if (leftKey.empty()) {
    for (const row* l : left.rows->rows())
      for (const row* r : right.rows->rows()) add(*l, *r);
    return cut;
  }
  // The right side's rows by their key, then each left row with those of
  // its key.
  const auto pairUp = [&](auto& byKey, auto leftKeyOf, auto rightKeyOf) {
    for (const row* r : right.rows->rows()) byKey[rightKeyOf(*r)].push_back(r);
    for (const row* l : left.rows->rows()) {
      const auto found = byKey.find(leftKeyOf(*l));
      if (found == byKey.end()) continue;
      for (const row* r : found->second) add(*l, *r);
    }
  };
  // The commonest join, on one int column on each side, keys the rows by
  // the number itself. Both sides of an EQ of columns hold the same kind.
  if (leftKey.size() == 1 && isIntType(left.rows->columns()[leftKey[0]].type)) {
    std::unordered_map<std::int32_t, std::vector<const row*>> byNumber;
    const auto numberAt = [](std::size_t c) {
      return [c](const row& r) { return static_cast<const integer&>(*r[c]).value; };
    };
    pairUp(byNumber, numberAt(leftKey[0]), numberAt(rightKey[0]));
    return cut;
  }
  std::unordered_map<std::string, std::vector<const row*>> byText;
  pairUp(
      byText, [&](const row& r) { return keyOf(r, leftKey); },
      [&](const row& r) { return keyOf(r, rightKey); });
  return cut;
}

// A select of a product whose condition asks columns of different sides
// to be equal, evaluated without the product: the product's rows cut by
// those equalities as soon as each can be told (productCut), then the
// whole condition tested on what is left. The result is the select's over
// the product: the product's name and columns, the rows the condition
// holds for. Only for a select that no one watches and that raises no
// error for any row, so that what evaluation tells and raises is the
// product path's; testing an equality early then changes nothing.
std::optional<std::unique_ptr<view>> joined(const parser::plan& p, const parser::step& s,
                                            const scope& in) {
  if (in.watch != nullptr || s.error || !joinable(p[s.input[0]])) return std::nullopt;
  const std::vector<columnPair> pairs = equalPairs(s.condition);
  if (pairs.empty()) return std::nullopt;
  cutProduct cut = productCut(p, s.input[0], pairs, in);
  warnOf(s, in, cut.whole);
  if (cut.rows->rows().empty()) return std::move(cut.rows);
  compiledCondition test(s.condition, nullptr, *cut.rows->rows().front(), nullptr);
  cut.rows->keepOnly([&](const row& r) { return test.holds(r, nullptr); });
  return std::move(cut.rows);
}

}  // namespace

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

// Fills `result`, an empty view, with the rows of `from` cut to the values
// at `positions`, one of each run of equal rows. A row is looked up in the
// result while the result is small, as a projection to a few distinct rows
// stays; once it holds `lookedUpAtMost` rows, those and all the rest are
// gathered and sorted at once, which costs a sort instead of a descent to a
// random place per row. Kept apart from project() so that deep nesting pays
// for a small frame.
[[gnu::noinline]] void projectInto(view& result, const rowSet& from,
                                   const std::vector<std::size_t>& positions) {
  constexpr std::size_t lookedUpAtMost = 4096;
  // With their keys, so that the sort reads the values once.
  std::vector<keyedRow> gathered;
  const auto keyOf = [&](const row& r) { return positions.empty() ? 0 : partKey(r, 0, 0); };
  rowSet sorted;
  try {
    bool gathering = false;
    rowLookahead ahead(from);
    for (const row* r : from) {
      ahead.step();
      unownedValuesRow projected(new row);
      projected->reserve(positions.size());
      for (const std::size_t p : positions) projected->append((*r)[p]);
      if (gathering) {
        // Room for every row was reserved.
        gathered.push_back({keyOf(*projected), projected.get()});
        static_cast<void>(projected.release());
        continue;
      }
      if (result.insert(projected.get())) static_cast<void>(projected.release());
      if (result.rows().size() < lookedUpAtMost) continue;
      gathered.reserve(from.size());
      for (row* taken : result.takeRows()) gathered.push_back({keyOf(*taken), taken});
      gathering = true;
    }
    if (!gathering) return;
    sortKeyed(gathered.begin(), gathered.end(), positions.size(), releaseRow());
    for (keyedRow& k : gathered) {
      if (k.r == nullptr) continue;
      sorted.append(k.r);
      k.r = nullptr;
    }
  } catch (...) {
    for (const keyedRow& k : gathered)
      if (k.r != nullptr) releaseRow()(k.r);
    for (row* r : sorted) releaseRow()(r);
    sorted.clear();
    throw;
  }
  result.setRows(std::move(sorted));
}

}  // namespace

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
  const std::size_t leftWidth = left->columns().size();
  const std::size_t rightWidth = right->columns().size();
  for (const row* l : left->rows()) {
    for (const row* r : right->rows()) {
      unownedValuesRow combined(new row);
      combined->reserve(leftWidth + rightWidth);
      for (std::size_t i = 0; i < leftWidth; ++i) combined->append((*l)[i]);
      for (std::size_t i = 0; i < rightWidth; ++i) combined->append((*r)[i]);
      if (result->insert(combined.get())) static_cast<void>(combined.release());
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

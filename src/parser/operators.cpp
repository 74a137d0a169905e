#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "diagnostics/slips.h"
#include "parser/compiled_condition.h"
#include "parser/parser.h"
#include "table/merge.h"
#include "table/sort.h"

namespace {

// Raises the error for an operator node with fewer children than it reads,
// before anything is evaluated.
void need(const node& n, std::size_t count, const char* what, const catalog& tables) {
  if (n.hasChildren(count)) return;
  parser::EInput e{n.getText() + " needs " + what, n.column, n.text.size()};
  if (tables.find(n.getText()) != nullptr) {
    e.notes.push_back("operator words cannot name tables, so the loaded table " + n.getText() +
                      " can never be used in a query");
    e.hints.emplace_back("give the table another name in its header line");
  }
  throw e;
}

parser::EInput mismatch(const node& n, const table& left, const table& right) {
  return {mismatchMessage(n.text, left.name(), left.columns(), right.name(), right.columns()),
          n.column, n.text.size()};
}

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

// For an error at an item of the select or project at `n` that names no
// column of its source's `columns`: the project inside the source that
// removed a column of that name.
void addRemovedColumnHints(parser::EInput& e, const node& n, const schema& columns,
                           const catalog& tables) {
  std::vector<const node*> pending;
  for (const node* c = n.child(1); c != nullptr; c = c->nextSibling()) pending.push_back(c);
  while (!pending.empty()) {
    const node& item = *pending.back();
    pending.pop_back();
    for (const node& c : item.children()) pending.push_back(&c);
    const std::string_view name = item.text;
    if (item.column != e.column || name.size() != e.length || name.empty() || name[0] == '\'')
      continue;
    if (std::any_of(columns.begin(), columns.end(),
                    [&](const column& c) { return c.name == name; }))
      continue;
    addRemovedColumnHint(e, *n.child(0), name, tables);
    return;
  }
}

// The warning for the new names of rename(source,name(column,...)) at
// `names` from `first` on, which the source has no columns for.
[[gnu::noinline, gnu::cold]] void surplusNames(const node& names, const node& first,
                                               const schema& columns, const scope& in) {
  const node* last = &first;
  while (last->nextSibling() != nullptr) last = last->nextSibling();
  const std::size_t end = last->column + last->text.size();
  std::string ignored;
  for (const node* c = &first; c != nullptr; c = c->nextSibling())
    ignored += (ignored.empty() ? "" : ",") + c->toString();
  in.warnings->push_back({"rename gives " + shown(names.text) + " " +
                              std::to_string(names.childCount()) + " column names for " +
                              std::to_string(columns.size()) +
                              (columns.size() == 1 ? " column, so " : " columns, so ") +
                              shown(ignored) + " is not read",
                          first.column, end - first.column});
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

std::unique_ptr<view> parser::select(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "a source and a condition", in.tables);
  std::unique_ptr<view> source = evaluate(*n.child(0), in, depth);
  const schema& columns = source->columns();
  // A condition is resolved, and so checked, only when a row is to meet it.
  warnAboutCondition(n, columns, !source->rows().empty(), in);
  std::optional<compiledCondition> test;
  if (!source->rows().empty()) {
    try {
      test.emplace(*n.child(1), columns, depth, *source->rows().front(), in.watch);
    } catch (parser::EInput& e) {
      addRemovedColumnHints(e, n, columns, in.tables);
      throw;
    }
  }
  // The result has the source's name and columns, and the rows kept stay
  // where they are: nothing else refers to the source.
  if (const auto simple =
          test && in.watch == nullptr ? test->asColumnAgainstNumber() : std::nullopt) {
    keepComparing(*source, *simple);
    return source;
  }
  source->keepOnly([&](const row& r) { return test->holds(r, in.watch); });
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

std::unique_ptr<view> parser::project(const node& n, const scope& in, std::size_t depth) {
  need(n, 1, "a source and the columns to keep", in.tables);
  std::unique_ptr<view> source = evaluate(*n.child(0), in, depth);
  std::vector<std::size_t> positions;
  try {
    positions = keptPositions(n, source->columns());
  } catch (parser::EInput& e) {
    addRemovedColumnHints(e, n, source->columns(), in.tables);
    throw;
  }
  warnAboutProject(n, source->columns(), in);
  if (in.watch != nullptr)
    for (const node* c = n.child(1); c != nullptr; c = c->nextSibling()) in.watch->read(*c);
  schema kept;
  for (const std::size_t p : positions) kept.append(source->columns()[p]);

  auto result = std::make_unique<view>(source->name(), kept);
  projectInto(*result, source->rows(), positions);
  return result;
}

std::unique_ptr<view> parser::product(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "two operands", in.tables);
  std::unique_ptr<view> left = evaluate(*n.child(0), in, depth);
  std::unique_ptr<view> right = evaluate(*n.child(1), in, depth);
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

std::unique_ptr<view> parser::unite(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "two operands", in.tables);
  std::unique_ptr<view> left = evaluate(*n.child(0), in, depth);
  std::unique_ptr<view> right = evaluate(*n.child(1), in, depth);
  if (right->rows().empty()) return left;
  // Moving the right rows in one by one, the first would fail the check of
  // table::insert if any does: all have the right operand's schema.
  if (!left->fits(*right->rows().front())) throw mismatch(n, *left, *right);
  mergeInto(*left, *right, keep::either);
  return left;
}

std::unique_ptr<view> parser::minus(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "two operands", in.tables);
  std::unique_ptr<view> left = evaluate(*n.child(0), in, depth);
  std::unique_ptr<view> right = evaluate(*n.child(1), in, depth);
  if (left->rows().empty() || right->rows().empty()) return left;
  // Rows of different lengths never meet in a lookup.
  const schema& leftColumns = left->columns();
  const schema& rightColumns = right->columns();
  if (leftColumns.size() != rightColumns.size()) throw mismatch(n, *left, *right);
  // Looking each right row up among the left rows, as taking the rows out
  // one by one does, compares values of different classes exactly when a
  // right row agrees with a left row up to the first column whose types
  // differ; no row is taken out then, since equal rows have equal types.
  std::size_t same = 0;
  while (same < leftColumns.size() &&
         knownTypeWord(leftColumns[same].type) == knownTypeWord(rightColumns[same].type))
    ++same;
  if (same < leftColumns.size()) {
    if (prefixesMeet(left->rows(), right->rows(), same)) throw mismatch(n, *left, *right);
    return left;
  }
  mergeInto(*left, *right, keep::leftOnly);
  return left;
}

std::unique_ptr<view> parser::rename(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "a source and a new name, as in rename(source,name(column,...))", in.tables);
  std::unique_ptr<view> source = evaluate(*n.child(0), in, depth);
  const node& names = *n.child(1);
  source->setName(names.getText());
  if (in.watch != nullptr) in.watch->read(names);
  schema renamed = source->getSchema();
  const node* newName = names.child(0);
  for (std::size_t i = 0; i < renamed.size() && newName != nullptr; ++i) {
    renamed[i].name = newName->text;
    if (in.watch != nullptr) in.watch->read(*newName);
    newName = newName->nextSibling();
  }
  if (newName != nullptr && in.warnings != nullptr) surplusNames(names, *newName, renamed, in);
  source->setSchema(renamed);
  return source;
}

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "parser/compiled_condition.h"
#include "parser/parser.h"
#include "table/merge.h"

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

}  // namespace

std::unique_ptr<view> parser::select(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "a source and a condition", in.tables);
  std::unique_ptr<view> source = evaluate(*n.child(0), in, depth);
  const schema columns = source->getSchema();
  auto result = std::make_unique<view>(source->name(), columns);
  // A condition is resolved, and so checked, only when a row is to meet it.
  std::optional<compiledCondition> test;
  if (!source->rows().empty())
    test.emplace(*n.child(1), columns, depth, *source->rows().front(), in.watch);
  // The rows come in ascending order and fit the copied schema, so each
  // kept one goes at the end of the result.
  source->keepIf([&](const row& r) { return test->holds(r, in.watch); },
                 [&](row* r) { result->append(r); });
  return result;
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
  const std::vector<std::size_t> positions = keptPositions(n, source->columns());
  schema kept;
  for (const std::size_t p : positions) kept.append(source->columns()[p]);

  auto result = std::make_unique<view>(source->name(), kept);
  forEachRow(source->rows(), [&](const row* from) {
    borrowedRow projected(new row);
    projected->reserve(positions.size());
    for (const std::size_t p : positions) projected->append((*from)[p]);
    if (result->insert(projected.get())) static_cast<void>(projected.release());
  });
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
      borrowedRow combined(new row);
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
  schema renamed = source->getSchema();
  const node* newName = names.child(0);
  for (std::size_t i = 0; i < renamed.size() && newName != nullptr; ++i) {
    renamed[i].name = newName->text;
    newName = newName->nextSibling();
  }
  source->setSchema(renamed);
  return source;
}

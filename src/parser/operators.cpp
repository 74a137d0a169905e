#include "parser/parser.h"
#include "parser/shown.h"

namespace {

// Raises the error for an operator node with fewer children than it reads,
// before anything is evaluated.
void need(const node& n, std::size_t count, const char* what) {
  if (!n.hasChildren(count)) throw parser::EInput{n.getText() + " needs " + what, n.column};
}

// "emp (int, char)", as the messages about mismatched operands show a view.
std::string described(const table& t) {
  return shown(t.name()) + " (" + shownTypes(t.columns()) + ")";
}

parser::EInput mismatch(const node& n, const table& left, const table& right) {
  return {n.getText() + " needs operands with the same column types, but " + described(left) +
              " and " + described(right) + " differ",
          n.column};
}

}  // namespace

std::unique_ptr<view> parser::select(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "a source and a condition");
  std::unique_ptr<view> source = evaluate(*n.child(0), in, depth);
  const schema columns = source->getSchema();
  auto result = std::make_unique<view>(source->name(), columns);
  const node& test = *n.child(1);
  source->drain([&](row* r) {
    // The rows come in ascending order and fit the copied schema, so each
    // kept one goes at the end of the result.
    if (condition(test, *r, columns, in.watch, depth))
      result->append(r);
    else
      releaseRow()(r);
  });
  return result;
}

// Kept apart so that deep nesting pays for a small frame.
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
  if (wanted != nullptr) {
    const node& missing = *wanted;
    throw parser::EInput{"project found no column " + shown(missing.text) +
                             " (columns are matched in the order of the source's columns: " +
                             shownNames(columns) + ")",
                         missing.column};
  }
  return positions;
}

std::unique_ptr<view> parser::project(const node& n, const scope& in, std::size_t depth) {
  need(n, 1, "a source and the columns to keep");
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
  need(n, 2, "two operands");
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
  need(n, 2, "two operands");
  std::unique_ptr<view> left = evaluate(*n.child(0), in, depth);
  std::unique_ptr<view> right = evaluate(*n.child(1), in, depth);
  right->drain([&](row* r) {
    bool taken = false;
    try {
      taken = left->insert(r);
    } catch (const table::EBadScheme&) {
      throw mismatch(n, *left, *right);
    }
    if (!taken) releaseRow()(r);
  });
  return left;
}

std::unique_ptr<view> parser::minus(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "two operands");
  std::unique_ptr<view> left = evaluate(*n.child(0), in, depth);
  std::unique_ptr<view> right = evaluate(*n.child(1), in, depth);
  // Rows of different lengths never meet in a lookup.
  if (!left->rows().empty() && !right->rows().empty() &&
      left->columns().size() != right->columns().size())
    throw mismatch(n, *left, *right);
  right->drain([&](row* r) {
    // Once left is empty, the remaining right rows only go.
    if (!left->rows().empty()) {
      try {
        // Equal rows of one length hold values of the same classes, so the
        // check of table::remove would pass; the lookup alone decides.
        const borrowedRow stored(left->extract(r));
      } catch (const field::EType&) {
        throw mismatch(n, *left, *right);
      }
    }
    releaseRow()(r);
  });
  return left;
}

std::unique_ptr<view> parser::rename(const node& n, const scope& in, std::size_t depth) {
  need(n, 2, "a source and a new name, as in rename(source,name(column,...))");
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

#include "table/table.h"

#include <utility>

#include "table/filler.h"

table::table(std::string tableName, schema tableColumns)
    : table(std::move(tableName), std::move(tableColumns), valueOwner::table) {}

table::table(std::string tableName, schema tableColumns, valueOwner values)
    : name_(std::move(tableName)), owner(values) {
  setSchema(std::move(tableColumns));
}

table::~table() {
  // A loaded table's rows go with its storage.
  if (owner == valueOwner::elsewhere) forEachRow(rows_, releaseRow());
}

void table::setSchema(schema s) {
  std::vector<const std::string*> words;
  words.reserve(s.size());
  for (const column& c : s) words.push_back(knownTypeWord(c.type));
  columns_ = std::move(s);
  expected = std::move(words);
  // Rows inserted from now on may have another width.
  inserting.reset();
}

bool table::fits(const row& r) const {
  if (r.size() != expected.size()) return false;
  for (std::size_t i = 0; i < r.size(); ++i)
    if (&r[i]->type() != expected[i]) return false;
  return true;
}

bool table::insert(row* r) {
  if (!fits(*r)) throw EBadScheme();
  if (owner == valueOwner::elsewhere) {
    ownRows();
    return rows_.insert(r);
  }
  if (rows_.find(r) != rows_.end()) return false;
  if (!inserting) inserting = std::make_unique<rowCopier>(memory, columns_.size());
  const bool added = rows_.insert(inserting->copy(*r));
  assert(added && "no equal row was found");
  static_cast<void>(added);
  delete r;
  return true;
}

void table::remove(const row* r) {
  if (!fits(*r)) throw EBadScheme();
  static_cast<void>(extract(r));
}

row* table::extract(const row* r) {
  ownRows();
  const auto found = rows_.find(r);
  if (found == rows_.end()) return nullptr;
  row* stored = *found;
  rows_.erase(found);
  return stored;
}

void table::append(row* r) {
  assert(fits(*r));
  ownRows();
  rows_.append(r);
}

void table::fill(std::vector<std::unique_ptr<row>> loaded) {
  tableFiller filler(*this);
  for (const std::unique_ptr<row>& r : loaded) filler.add(*r);
  filler.finish();
  // The copies are the table's; the given rows go with their values.
  loaded.clear();
}

view::view(std::string viewName, schema viewColumns)
    : table(std::move(viewName), std::move(viewColumns), valueOwner::elsewhere) {}

unownedValuesRow copyOf(const row& from) {
  unownedValuesRow copy(new row);
  copy->reserve(from.size());
  for (field* value : from.values) copy->append(value);
  return copy;
}

void table::showRowsOf(const table& source) { shown = &source.rows_; }

void table::showLent(rowSet rows) {
  lent_ = std::move(rows);
  shown = &lent_;
}

void table::ownRows() {
  if (shown == &rows_) return;
  assert(rows_.empty());
  try {
    forEachRow(*shown, [&](const row* from) {
      unownedValuesRow copy = copyOf(*from);
      // The source's rows come in ascending order, none equal to another.
      rows_.append(copy.get());
      static_cast<void>(copy.release());
    });
  } catch (...) {
    // Memory ran out halfway: the view goes on standing for the table.
    for (row* r : rows_) releaseRow()(r);
    rows_.clear();
    throw;
  }
  shown = &rows_;
  lent_.clear();
}

view::view(const table& source) : view(source.name(), source.getSchema()) {
  showRowsOf(source);
  ownRows();
}

std::unique_ptr<view> view::over(const table& source) {
  auto standing = std::make_unique<view>(source.name(), source.getSchema());
  standing->showRowsOf(source);
  return standing;
}

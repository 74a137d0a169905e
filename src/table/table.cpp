#include "table/table.h"

#include <utility>

table::table(std::string tableName, schema tableColumns) : name(std::move(tableName)) {
  setSchema(std::move(tableColumns));
}

void table::setSchema(schema s) {
  columns = std::move(s);
  expected.clear();
  for (const column& c : columns) {
    if (c.type == char10::typeWord)
      expected.push_back(&char10::typeWord);
    else if (c.type == integer::typeWord)
      expected.push_back(&integer::typeWord);
    else
      expected.push_back(nullptr);
  }
}

table::~table() {
  forEachRow(rows, [](row* r) { delete r; });
}

bool table::fits(const row& r) const {
  if (r.size() != expected.size()) return false;
  for (std::size_t i = 0; i < r.size(); ++i)
    if (&r[i]->type() != expected[i]) return false;
  return true;
}

bool table::insert(row* r) {
  if (!fits(*r)) throw EBadScheme();
  return rows.insert(r);
}

void table::remove(const row* r) {
  if (!fits(*r)) throw EBadScheme();
  const auto found = rows.find(r);
  if (found != rows.end()) rows.erase(found);
}

view::view(std::string viewName, schema viewColumns)
    : table(std::move(viewName), std::move(viewColumns)) {}

view::view(const table& source) : table(source.name, source.columns) {
  const std::size_t width = columns.size();
  forEachRow(source.rows, [&](const row* from) {
    auto* copy = new row;
    copy->reserve(width);
    for (std::size_t i = 0; i < width; ++i) copy->append((*from)[i]);
    // The source's rows come in ascending order, none equal to another.
    rows.append(copy);
  });
}

view::~view() {
  forEachRow(rows, releaseRow());
  rows.clear();
}

schema schemaOf(const row& r) {
  schema s;
  for (std::size_t i = 0; i < r.size(); ++i) s.append({std::to_string(i), r[i]->type(), ""});
  return s;
}

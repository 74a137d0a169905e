#include "page_data.h"

#include <string_view>

#include "json.h"

std::string tableJson(const table& t, std::size_t rows) {
  jsonList item('{');
  item.add("name", t.name());
  std::string heading = t.name() + "(";
  renderSchema(t.columns(), [&heading](std::string_view piece) { heading += piece; });
  item.add("heading", heading + ")");
  jsonList columns('[');
  for (const column& c : t.columns()) appendJsonString(columns.next(), c.name);
  item.next("columns") += columns.done();
  item.add("rows", t.rows().size());
  jsonList sample('[');
  std::size_t kept = 0;
  for (const row* r : t.rows()) {
    if (kept == rows) break;
    ++kept;
    jsonList values('[');
    for (std::size_t i = 0; i < r->size(); ++i) {
      digitBuffer digits;
      appendJsonString(values.next(), textOf(*(*r)[i], digits));
    }
    sample.next() += values.done();
  }
  item.next("sample") += sample.done();
  item.add("more", t.rows().size() - kept);
  return item.done();
}

observer* pageData::evaluating(const tree& query, const catalog& loaded) {
  expression = query.root().child(0);
  jsonList list('[');
  for (const auto& entry : loaded) list.next() += tableJson(*entry.second, rows);
  tables = list.done();
  return this;
}

void pageData::evaluated(const failure* /*failed*/) {}

void pageData::begin(const node& /*n*/) {}

void pageData::end(const node& n, const view& value) {
  if (&n == expression) result = tableJson(value, rows);
}

void pageData::tested(const node& /*n*/, bool /*held*/) {}

std::string pageData::json() const {
  jsonList data('{');
  data.next("tables") += tables;
  data.next("steps") += result.empty() ? "[]" : "[" + result + "]";
  data.next("result") += result.empty() ? "-1" : "0";
  return data.done();
}

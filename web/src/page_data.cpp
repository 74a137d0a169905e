#include "page_data.h"

#include <string_view>
#include <utility>
#include <vector>

#include "explain/escape.h"
#include "explain/explanation.h"
#include "explain/outline.h"
#include "explain/sample.h"

namespace {

// A JSON array or object built element by element.
class jsonList {
 public:
  explicit jsonList(char open) : text(1, open), close(open == '[' ? ']' : '}') {}

  // Starts the next element; for an object, with the member's name.
  std::string& next() {
    if (!empty) text += ',';
    empty = false;
    return text;
  }
  std::string& next(std::string_view name) { return next() += jsonString(name) + ":"; }
  void add(std::string_view name, std::size_t value) { next(name) += std::to_string(value); }
  void add(std::string_view name, std::string_view value) { next(name) += jsonString(value); }
  // The whole array or object; the list stays usable.
  std::string done() const { return text + close; }

 private:
  std::string text;
  char close;
  bool empty = true;
};

// The members of a TABLE of pageData::json(), added to `item`.
void addTable(jsonList& item, const heading& h, std::size_t count, const rowSample& sample) {
  item.add("name", h.name);
  item.add("heading", h.line);
  jsonList columns('[');
  for (const column& c : h.columns) columns.next() += jsonString(c.name);
  item.next("columns") += columns.done();
  item.add("rows", count);
  jsonList shown('[');
  for (std::size_t i = 0; i < sample.size(); ++i) {
    jsonList values('[');
    for (std::size_t j = 0; j < sample.width(i); ++j)
      values.next() += jsonString(sample.value(i, j));
    shown.next() += values.done();
  }
  item.next("sample") += shown.done();
  item.add("more", count - sample.size());
}

// The steps of pageData::json(): the drawn nodes that the evaluation reached
// or failed at, each under the nearest such node above it.
class stepList {
 public:
  explicit stepList(const explanation& e) : told(e) {}

  // The page draws every level, so an elided level of the text drawing is
  // listed all the same.
  void shown(const drawnNode& d, const std::vector<bool>& /*lastAt*/) { add(d); }
  void hidden(const drawnNode& d, const std::vector<bool>& /*lastAt*/) { add(d); }

  std::size_t size() const { return count; }
  std::string done() const { return list.done(); }

 private:
  void add(const drawnNode& d) {
    const explanation::state state = told.stateOf(d);
    if (state == explanation::state::unevaluated || state == explanation::state::ignored) return;
    while (!above.empty() && above.back().first >= d.depth) above.pop_back();
    const bool condition = d.kind == role::condition;
    jsonList item('{');
    item.add("label", outline::label(*d.at, d.kind));
    item.add("kind", condition ? "condition" : "relation");
    item.add("state", explanation::stateName(state));
    item.add("depth", above.size());
    item.next("parent") += above.empty() ? "-1" : std::to_string(above.back().second);
    const step* s = told.record().find(*d.at);
    if (condition) {
      item.add("tested", s != nullptr ? s->tested : 0);
      item.add("held", s != nullptr ? s->held : 0);
    } else if (s != nullptr && s->ended) {
      addTable(item, told.record().headings()[s->heading], s->rows, s->sample);
    }
    list.next() += item.done();
    above.emplace_back(d.depth, count++);
  }

  const explanation& told;
  jsonList list{'['};
  // The listed steps above the node being visited: their drawn depth and
  // their index.
  std::vector<std::pair<std::size_t, std::size_t>> above;
  std::size_t count = 0;
};

}  // namespace

observer* pageData::evaluating(const tree& query, const catalog& loaded) {
  expression = query.root().child(0);
  jsonList list('[');
  for (const auto& entry : loaded) {
    const table& t = *entry.second;
    rowSample sample;
    for (const row* r : t.rows()) {
      if (sample.size() == rows) break;
      sample.add(*r);
    }
    jsonList item('{');
    addTable(item, {t.name(), t.getSchema(), t.name() + "(" + schemaText(t.columns()) + ")"},
             t.rows().size(), sample);
    list.next() += item.done();
  }
  tables = list.done();
  if (expression == nullptr) return nullptr;
  record.emplace(query, rows);
  return &*record;
}

void pageData::evaluated(const failure* failed) {
  // The recorder points into the query's tree, which lives only until now.
  std::string steps = "[]";
  bool any = false;
  if (record) {
    const explanation told(*expression, *record, failed);
    stepList list(told);
    told.walk(list);
    steps = list.done();
    any = list.size() > 0;
    record.reset();
  }
  jsonList data('{');
  data.next("tables") += tables;
  data.next("steps") += steps;
  data.next("result") += failed == nullptr && any ? "0" : "-1";
  if (failed == nullptr) {
    data.next("error") += "null";
  } else {
    jsonList e('{');
    e.add("message", failed->message);
    data.next("error") += e.done();
  }
  text = data.done();
}

std::string pageData::json() const {
  return text.empty() ? R"({"tables":[],"steps":[],"result":-1,"error":null})" : text;
}

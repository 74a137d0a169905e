#include "page_data.h"

#include <algorithm>
#include <string_view>

#include "json.h"

namespace {

// Labels longer than this are cut: a box shows a few words.
constexpr std::size_t longestLabel = 60;

std::string labelOf(const node& n, bool condition) {
  const bool comparison =
      condition && n.getText() != "AND" && n.getText() != "OR" && n.getText() != "NOT";
  std::string label = comparison ? n.toString() : n.getText();
  if (label.size() > longestLabel) label = label.substr(0, longestLabel) + "...";
  return label;
}

}  // namespace

std::string tableMembers(const table& t, std::size_t rows) {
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
  const std::string text = item.done();
  return text.substr(1, text.size() - 2);
}

observer* pageData::evaluating(const tree& query, const catalog& loaded) {
  expression = query.root().child(0);
  jsonList list('[');
  for (const auto& entry : loaded) list.next() += "{" + tableMembers(*entry.second, rows) + "}";
  tables = list.done();
  return this;
}

void pageData::evaluated(const failure* failed) {
  // The steps point into the query's tree, which lives only until now.
  jsonList data('{');
  data.next("tables") += tables;
  data.next("steps") += stepsJson();
  data.next("result") += failed == nullptr && !steps.empty() ? "0" : "-1";
  if (failed == nullptr) {
    data.next("error") += "null";
  } else {
    jsonList e('{');
    e.add("message", failed->message);
    data.next("error") += e.done();
  }
  text = data.done();
}

pageData::step& pageData::stepOf(const node& n, bool condition) {
  const auto [at, added] = index.try_emplace(&n, steps.size());
  if (added) steps.push_back(step{&n, condition, false, 0, 0, {}});
  return steps[at->second];
}

void pageData::begin(const node& n) {
  stepOf(n, false);
  open.push_back(index[&n]);
}

void pageData::end(const node& n, const view& result) {
  step& s = stepOf(n, false);
  s.ended = true;
  s.table = tableMembers(result, rows);
  open.pop_back();
}

void pageData::tested(const node& n, bool held) {
  step& s = stepOf(n, true);
  ++s.tested;
  if (held) ++s.held;
}

std::string pageData::stepsJson() const {
  // A node begins after the nodes around it and after those to its left,
  // so the order of the query's text is the tree's preorder.
  std::vector<std::size_t> order(steps.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    return steps[a].at->column < steps[b].at->column;
  });
  std::unordered_map<const node*, std::size_t> place;
  std::vector<std::size_t> depth(order.size(), 0);
  jsonList list('[');
  for (std::size_t i = 0; i < order.size(); ++i) {
    const step& s = steps[order[i]];
    place[s.at] = i;
    long parent = -1;
    for (const node* up = s.at->getParent(); up != nullptr && parent < 0; up = up->getParent())
      if (const auto found = place.find(up); found != place.end())
        parent = static_cast<long>(found->second);
    if (parent >= 0) depth[i] = depth[static_cast<std::size_t>(parent)] + 1;
    const char* state = s.condition ? "held" : s.ended ? "yielded" : "unfinished";
    if (!s.condition && !s.ended && !open.empty() && order[i] == open.back()) state = "failed";
    jsonList item('{');
    item.add("label", labelOf(*s.at, s.condition));
    item.add("kind", s.condition ? "condition" : "relation");
    item.add("state", state);
    item.add("depth", depth[i]);
    item.next("parent") += std::to_string(parent);
    if (s.condition) {
      item.add("tested", s.tested);
      item.add("held", s.held);
    }
    if (s.ended) item.next() += s.table;
    list.next() += item.done();
  }
  return list.done();
}

std::string pageData::json() const {
  return text.empty() ? R"({"tables":[],"steps":[],"result":-1,"error":null})" : text;
}

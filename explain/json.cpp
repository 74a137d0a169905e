#include "explain/json.h"

#include <string>
#include <string_view>

#include "explain/escape.h"

namespace {

// Writes JSON member by member, keeping track of the commas.
class jsonWriter {
 public:
  explicit jsonWriter(std::ostream& to) : out(to) {}

  void open(char bracket) {
    separate();
    out << bracket;
    first = true;
  }
  void close(char bracket) {
    out << bracket;
    first = false;
  }
  // Starts the member `name` of an object; its value comes next.
  jsonWriter& key(std::string_view name) {
    separate();
    out << jsonString(name) << ':';
    first = true;
    return *this;
  }
  void text(std::string_view value) {
    separate();
    out << jsonString(value);
  }
  void number(std::uint64_t value) {
    separate();
    out << value;
  }
  void boolean(bool value) {
    separate();
    out << (value ? "true" : "false");
  }
  void null() {
    separate();
    out << "null";
  }

 private:
  void separate() {
    if (!first) out << ',';
    first = false;
  }

  std::ostream& out;
  bool first = true;
};

const char* problemKind(relalg::problem::kind k) {
  switch (k) {
    case relalg::problem::kind::unreadable:
      return "unreadable";
    case relalg::problem::kind::input:
      return "input";
    case relalg::problem::kind::query:
      return "query";
    case relalg::problem::kind::memory:
      return "memory";
    case relalg::problem::kind::output:
      return "output";
    case relalg::problem::kind::warning:
      return "warning";
    case relalg::problem::kind::moreWarnings:
      break;
  }
  return "more-warnings";
}

void writePlace(jsonWriter& json, const excerpt& at, std::size_t line) {
  json.key("line").number(line);
  json.key("column").number(at.column);
  json.key("length").number(at.length);
}

void writeTable(jsonWriter& json, const reportTable& t) {
  json.open('{');
  json.key("name").text(t.name);
  json.key("heading").text(t.heading);
  json.key("columns").open('[');
  for (const column& c : t.columns) {
    json.open('{');
    json.key("name").text(c.name);
    json.key("type").text(c.type);
    json.key("param").text(c.param);
    json.close('}');
  }
  json.close(']');
  json.key("rows").number(t.rows);
  json.key("sample").open('[');
  for (std::size_t i = 0; i < t.shown; ++i) {
    json.open('[');
    for (std::size_t j = 0; j < t.sample->width(i); ++j) json.text(t.sample->value(i, j));
    json.close(']');
  }
  json.close(']');
  json.key("more").number(t.rows - t.shown);
  json.close('}');
}

void writeStep(jsonWriter& json, const reportStep& s) {
  json.open('{');
  json.key("label").text(s.label);
  json.key("kind").text(s.elided ? "elided" : explanation::kindName(s.kind));
  json.key("state").text(s.elided ? "elided" : explanation::stateName(s.state));
  json.key("depth").number(s.depth);
  if (s.parent)
    json.key("parent").number(*s.parent);
  else
    json.key("parent").null();
  if (s.elided) {
    json.key("nodes").number(s.nodes);
    json.key("from").number(s.from);
    json.key("to").number(s.to);
    json.close('}');
    return;
  }
  json.key("column").number(s.column);
  json.key("length").number(s.length);
  if (s.table) {
    json.key("table");
    writeTable(json, *s.table);
  }
  if (s.kind == role::condition) {
    json.key("tested").number(s.tested);
    json.key("held").number(s.held);
    json.key("beforeError").boolean(s.beforeError);
  }
  json.close('}');
}

void writeProblem(jsonWriter& json, const relalg::problem& p) {
  json.open('{');
  json.key("kind").text(problemKind(p.what));
  json.key("file").text(p.file);
  writePlace(json, p.where.shown, p.where.line);
  json.key("message").text(p.where.message);
  json.key("remarks").open('[');
  for (const remark& r : p.where.remarks) {
    json.open('{');
    json.key("kind").text(r.what == remark::kind::hint ? "hint" : "note");
    json.key("text").text(r.text);
    writePlace(json, r.at, r.at.line);
    json.close('}');
  }
  json.close(']');
  json.key("text").text(relalg::formatted(p));
  json.close('}');
}

}  // namespace

void writeJson(std::ostream& out, const runReport& r) {
  jsonWriter json(out);
  json.open('{');
  json.key("version").number(reportVersion);
  json.key("query").text(r.query);
  json.key("steps").open('[');
  for (const reportStep& s : r.steps) writeStep(json, s);
  json.close(']');
  json.key("tables").open('[');
  for (const reportTable& t : r.tables) writeTable(json, t);
  json.close(']');
  if (r.result)
    json.key("result").number(*r.result);
  else
    json.key("result").null();
  json.key("warnings").open('[');
  for (const relalg::problem& p : r.warnings) writeProblem(json, p);
  json.close(']');
  json.key("error");
  if (r.failure == nullptr) {
    json.null();
  } else {
    writeProblem(json, *r.failure);
  }
  if (r.failedStep)
    json.key("failedStep").number(*r.failedStep);
  else
    json.key("failedStep").null();
  json.close('}');
  out << '\n';
}

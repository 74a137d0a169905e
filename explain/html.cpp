#include "explain/html.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "explain/escape.h"
#include "explain/page.h"
#include "explain/text.h"
#include "parser/shown.h"

namespace {

// The drawing's measures, in pixels.
constexpr double boxWidth = 176;
constexpr double boxHeight = 44;
constexpr double slotWidth = 192;
constexpr double levelHeight = 84;
constexpr double margin = 12;
// How many characters of a label fit in a box.
constexpr std::size_t boxChars = 22;
// How much of the message the failed box shows below it; the page shows all
// of it above the drawing.
constexpr std::size_t errorChars = 48;
// The query line heads the page; a line of megabytes is cut.
constexpr std::size_t longestQueryLine = 1000;
// Longer values are cut on the page, which shows them in a table cell.
constexpr std::size_t longestValue = 1000;

// `text` cut to at most `chars` characters, with "…" where it was cut.
std::string fitted(const std::string& text, std::size_t chars) {
  std::string valid = validUtf8(text);
  std::size_t count = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if ((static_cast<unsigned char>(valid[i]) & 0xC0U) == 0x80U) continue;
    if (count++ == chars - 1) return i + 4 > valid.size() ? valid : valid.substr(0, i) + "\u2026";
  }
  return valid;
}

// A JSON object of the page's data, built member by member.
class jsonObject {
 public:
  // Adds the member `name` with `value`, a JSON text.
  jsonObject& add(std::string_view name, const std::string& value) {
    text += text.size() > 1 ? "," : "";
    text += jsonString(name) + ":" + value;
    return *this;
  }
  jsonObject& add(std::string_view name, std::size_t value) {
    return add(name, std::to_string(value));
  }
  jsonObject& add(std::string_view name, long value) { return add(name, std::to_string(value)); }
  std::string close() const { return text + "}"; }

 private:
  std::string text = "{";
};

// Adds to `json` what the page shows of a table: its heading, its columns,
// its number of rows, the first `shownRows` of them and how many more.
void addTable(jsonObject& json, const heading& h, std::size_t rows, const rowSample& sample,
              std::size_t shownRows) {
  std::string columns = "[";
  for (std::size_t i = 0; i < h.columns.size(); ++i) {
    if (i > 0) columns += ',';
    columns += jsonString(shown(h.columns[i].name));
  }
  std::string values = "[";
  const std::size_t kept = std::min({shownRows, sample.size(), rows});
  for (std::size_t i = 0; i < kept; ++i) {
    values += i > 0 ? ",[" : "[";
    for (std::size_t j = 0; j < sample.width(i); ++j) {
      if (j > 0) values += ',';
      values += jsonString(shown(sample.value(i, j), longestValue));
    }
    values += ']';
  }
  json.add("rows", rows)
      .add("heading", jsonString(shownHeading(h)))
      .add("columns", columns + "]")
      .add("sample", values + "]")
      .add("more", rows - kept);
}

// One box of the drawing: a drawn node, or a run of elided levels.
struct box {
  long parent = -1;
  std::size_t level = 0;
  bool hasChildren = false;
  bool elided = false;
  double x = 0;
  double childMin = 0;
  double childMax = 0;
  std::string classes;
  std::string label;
  std::string count;
  std::string title;
  std::string error;
  // The step's entry in the page's data.
  jsonObject data;
  // For elided levels: how many nodes, and the levels they lie on.
  std::size_t nodes = 0;
  std::size_t from = 0;
  std::size_t to = 0;
};

class pageBuilder {
 public:
  pageBuilder(const explanation& of, std::size_t rowCount) : e(of), rows(rowCount) {}

  void shown(const drawnNode& d, const std::vector<bool>& lastAt);
  void hidden(const drawnNode& d, const std::vector<bool>& lastAt);
  void layOut();
  void writeDrawing(std::ostream& out) const;
  // The steps as the page's data lists them.
  std::string steps() const;
  long failedBox() const { return failed; }
  bool resultShown() const;

 private:
  long add(const drawnNode& d, box b);

  const explanation& e;
  std::size_t rows;
  std::vector<box> boxes;
  // The box that stands for the drawn node at each depth of the walk.
  std::vector<long> boxAt;
  long failed = -1;
  std::size_t slots = 0;
  std::size_t deepestLevel = 0;
};

long pageBuilder::add(const drawnNode& d, box b) {
  if (b.parent >= 0) {
    box& p = boxes[static_cast<std::size_t>(b.parent)];
    p.hasChildren = true;
    b.level = p.level + 1;
  }
  deepestLevel = std::max(deepestLevel, b.level);
  boxes.push_back(std::move(b));
  const long index = static_cast<long>(boxes.size() - 1);
  boxAt.resize(d.depth + 1);
  boxAt[d.depth] = index;
  return index;
}

void pageBuilder::shown(const drawnNode& d, const std::vector<bool>& /*lastAt*/) {
  const explanation::state s = e.stateOf(d);
  const std::string label = outline::label(*d.at, d.kind);
  box b;
  b.parent = d.depth == 0 ? -1 : boxAt[d.depth - 1];
  b.classes = std::string("step kind-") + explanation::kindName(d.kind) + " state-" + explanation::stateName(s);
  b.label = fitted(label, boxChars);
  b.title = label + ": " + stateText(e, d);
  b.data.add("label", jsonString(label))
      .add("kind", jsonString(explanation::kindName(d.kind)))
      .add("state", jsonString(explanation::stateName(s)))
      .add("depth", d.depth)
      .add("parent", b.parent);
  const step* st = e.record().find(*d.at);
  switch (s) {
    case explanation::state::yielded:
      b.count = counted(st->rows, "row");
      addTable(b.data, e.record().headings()[st->heading], st->rows, st->sample, rows);
      break;
    case explanation::state::held:
      b.count = "held for " + std::to_string(st->held) + " of " + std::to_string(st->tested);
      break;
    case explanation::state::failed:
      b.count = "FAILED";
      b.error = fitted(e.error()->message, errorChars);
      break;
    default:
      b.count = stateText(e, d);
      break;
  }
  if (st != nullptr && d.kind == role::condition)
    b.data.add("tested", st->tested).add("held", st->held);
  const long index = add(d, std::move(b));
  if (s == explanation::state::failed) failed = index;
}

void pageBuilder::hidden(const drawnNode& d, const std::vector<bool>& /*lastAt*/) {
  const long above = boxAt[d.depth - 1];
  box* run = &boxes[static_cast<std::size_t>(above)];
  if (!run->elided) {
    box b;
    b.parent = above;
    b.elided = true;
    b.classes = "step kind-elided state-elided";
    b.from = b.to = d.depth + 1;
    add(d, std::move(b));
    run = &boxes.back();
  } else {
    boxAt.resize(d.depth + 1);
    boxAt[d.depth] = above;
  }
  ++run->nodes;
  run->from = std::min(run->from, d.depth + 1);
  run->to = std::max(run->to, d.depth + 1);
}

void pageBuilder::layOut() {
  for (box& b : boxes) {
    if (b.elided) {
      b.label = "\u22ef " + counted(b.nodes, "node");
      b.count = "levels " + std::to_string(b.from) + " to " + std::to_string(b.to);
      b.title = b.label + " not drawn, on " + b.count;
      b.data.add("label", jsonString(b.label))
          .add("kind", jsonString("elided"))
          .add("state", jsonString("elided"))
          .add("depth", b.from - 1)
          .add("parent", b.parent)
          .add("nodes", b.nodes)
          .add("from", b.from)
          .add("to", b.to);
    }
    if (!b.hasChildren) b.x = static_cast<double>(slots++);
  }
  // Children follow their parent in preorder, so going backwards places
  // every child before its parent, which is centred above its children.
  std::vector<bool> placed(boxes.size(), false);
  for (std::size_t i = boxes.size(); i-- > 0;) {
    box& b = boxes[i];
    if (b.hasChildren) b.x = (b.childMin + b.childMax) / 2;
    if (b.parent < 0) continue;
    box& p = boxes[static_cast<std::size_t>(b.parent)];
    const auto at = static_cast<std::size_t>(b.parent);
    p.childMin = placed[at] ? std::min(p.childMin, b.x) : b.x;
    p.childMax = placed[at] ? std::max(p.childMax, b.x) : b.x;
    placed[at] = true;
  }
}

bool pageBuilder::resultShown() const {
  return !boxes.empty() && boxes[0].classes.find("state-yielded") != std::string::npos;
}

std::string number(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

void pageBuilder::writeDrawing(std::ostream& out) const {
  // The message under a failed box may reach a slot beyond the last.
  const std::size_t columns = std::max<std::size_t>(slots, 1) + (failed >= 0 ? 1 : 0);
  const double width = 2 * margin + static_cast<double>(columns) * slotWidth;
  const double height = 2 * margin + static_cast<double>(deepestLevel + 1) * levelHeight;
  out << R"(<div id="drawing"><svg id="tree" xmlns="http://www.w3.org/2000/svg" width=")"
      << number(width) << R"(" height=")" << number(height) << R"(" viewBox="0 0 )" << number(width)
      << ' ' << number(height) << "\">\n";
  const auto left = [](const box& b) { return margin + b.x * slotWidth; };
  const auto top = [](const box& b) { return margin + static_cast<double>(b.level) * levelHeight; };
  for (const box& b : boxes) {
    if (b.parent < 0) continue;
    const box& p = boxes[static_cast<std::size_t>(b.parent)];
    const double middle = top(p) + boxHeight + (levelHeight - boxHeight) / 2;
    out << R"(<path class="edge" d="M)" << number(left(p) + boxWidth / 2) << ' '
        << number(top(p) + boxHeight) << " V" << number(middle) << " H"
        << number(left(b) + boxWidth / 2) << " V" << number(top(b)) << "\"/>\n";
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const box& b = boxes[i];
    const double x = left(b);
    const double y = top(b);
    out << R"(<g class=")" << b.classes << R"(" id="step-)" << i << R"(" data-step=")" << i
        << R"(" tabindex="0"><title>)" << htmlText(b.title) << R"(</title><rect x=")" << number(x)
        << R"(" y=")" << number(y) << R"(" width=")" << number(boxWidth) << R"(" height=")"
        << number(boxHeight) << R"("/><text class="step-label" x=")" << number(x + 8) << R"(" y=")"
        << number(y + 18) << "\">" << htmlText(b.label) << R"(</text><text class="step-count" x=")"
        << number(x + 8) << R"(" y=")" << number(y + 35) << "\">" << htmlText(b.count) << "</text>";
    if (!b.error.empty())
      out << R"(<text class="step-error" x=")" << number(x) << R"(" y=")"
          << number(y + boxHeight + 15) << "\">" << htmlText(b.error) << "</text>";
    out << "</g>\n";
  }
  out << "</svg></div>\n";
}

std::string pageBuilder::steps() const {
  std::string list = "[";
  for (std::size_t i = 0; i < boxes.size(); ++i)
    list += (i > 0 ? ",\n" : "\n") + boxes[i].data.close();
  return list + "]";
}

// The loaded tables as the page's data lists them.
std::string loadedTables(const catalog& tables, std::size_t rows) {
  std::string list = "[";
  for (const auto& [name, t] : tables) {
    rowSample sample;
    std::size_t taken = 0;
    for (const row* r : t->rows()) {
      if (taken++ == rows) break;
      sample.add(*r);
    }
    jsonObject item;
    item.add("name", jsonString(name));
    addTable(item, heading{t->name(), t->getSchema(), ""}, t->rows().size(), sample, rows);
    list += (list.size() > 1 ? ",\n" : "\n") + item.close();
  }
  return list + "]";
}

}  // namespace

void writePage(std::ostream& out, const explanation& e, const catalog& tables, std::size_t rows,
               const std::string& query, const std::string& message) {
  pageBuilder page(e, rows);
  e.walk(page);
  page.layOut();
  const std::string line = shown(query, longestQueryLine);
  out << pageStart << htmlText(line) << "</code></h1>\n";
  if (!message.empty()) out << R"(<pre id="error">)" << htmlText(message) << "</pre>\n";
  page.writeDrawing(out);
  jsonObject data;
  data.add("query", jsonString(line))
      .add("steps", page.steps())
      .add("tables", loadedTables(tables, rows))
      .add("result", page.resultShown() ? 0L : -1L);
  if (message.empty()) {
    data.add("error", std::string("null"));
  } else {
    jsonObject error;
    error.add("step", page.failedBox()).add("message", jsonString(message));
    data.add("error", error.close());
  }
  out << pageMiddle << data.close() << '\n' << pageEnd;
}

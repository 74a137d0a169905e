#include "explain/text.h"

#include <algorithm>
#include <string>
#include <vector>

const glyphs glyphs::boxes = {"\u251c\u2500 ", "\u2514\u2500 ", "\u2502  ",
                              "   ",           "\u2506  ",      "\u2502"};
const glyphs glyphs::ascii = {"|- ", "`- ", "|  ", "   ", ":  ", "|"};

namespace {

// The columns a terminal gives `text`: one per UTF-8 sequence.
std::size_t widthOf(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

// The labels of deeper lines are padded to a common column, up to this one.
constexpr std::size_t widestPadding = 48;

class textWriter {
 public:
  textWriter(std::ostream& to, const explanation& of, const glyphs& with, std::size_t rowCount)
      : out(to), e(of), g(with), rows(rowCount) {}

  // One pass measures, the next writes.
  void shown(const drawnNode& d, const std::vector<bool>& lastAt);
  void hidden(const drawnNode& d, const std::vector<bool>& lastAt);
  void finish() { flushRun(); }
  void startWriting() { measuring = false; }

 private:
  // The guides of depths 1 to `depth`, a gap where levels are elided; the
  // guide at `depth` is `own`, or that of a continuing column when null.
  std::string guides(std::size_t depth, const std::vector<bool>& lastAt, const char* own) const;
  void writeRows(const drawnNode& d, const std::vector<bool>& lastAt);
  void flushRun();

  std::ostream& out;
  const explanation& e;
  const glyphs& g;
  std::size_t rows;
  bool measuring = true;
  std::size_t padding = 0;
  // The run of hidden nodes being passed, and the guides of its line.
  std::size_t runCount = 0;
  std::size_t runFrom = 0;
  std::size_t runTo = 0;
  std::string runGuides;
};

std::string textWriter::guides(std::size_t depth, const std::vector<bool>& lastAt,
                               const char* own) const {
  std::string text;
  std::size_t next = 1;
  for (const auto& [from, to] : e.shownLevels().ranges()) {
    if (next > depth || from > depth) break;
    if (to < next) continue;
    if (from > next) {
      text += g.gap;
      next = from;
    }
    for (; next <= std::min(to, depth); ++next) {
      if (next == depth && own != nullptr)
        text += own;
      else
        text += lastAt[next] ? g.blank : g.pipe;
    }
  }
  return text;
}

void textWriter::shown(const drawnNode& d, const std::vector<bool>& lastAt) {
  flushRun();
  const std::string left =
      guides(d.depth, lastAt, d.last ? g.lastBranch : g.branch) + outline::label(*d.at, d.kind);
  const std::size_t width = widthOf(left);
  if (measuring) {
    padding = std::max(padding, std::min(width, widestPadding));
    return;
  }
  out << left << std::string(width < padding ? padding - width : 0, ' ') << "  " << stateText(e, d)
      << '\n';
  if (e.stateOf(d) == explanation::state::yielded) writeRows(d, lastAt);
}

void textWriter::writeRows(const drawnNode& d, const std::vector<bool>& lastAt) {
  if (rows == 0) return;
  const step& s = *e.record().find(*d.at);
  const std::string indent =
      guides(d.depth, lastAt, nullptr) + (d.parent ? g.rowsPipe : " ") + "   ";
  out << indent << e.record().headings()[s.heading].line << '\n';
  const std::size_t written = std::min({rows, s.sample.size(), s.rows});
  for (std::size_t i = 0; i < written; ++i) out << indent << s.sample.line(i) << '\n';
  if (written < s.rows) out << indent << "... and " << s.rows - written << " more\n";
}

void textWriter::hidden(const drawnNode& d, const std::vector<bool>& lastAt) {
  if (runCount == 0) {
    runGuides = guides(d.depth - 1, lastAt, nullptr) + g.gap;
    runFrom = runTo = d.depth;
  }
  ++runCount;
  runFrom = std::min(runFrom, d.depth);
  runTo = std::max(runTo, d.depth);
}

void textWriter::flushRun() {
  if (runCount == 0) return;
  if (!measuring)
    out << runGuides << "... " << runCount << (runCount == 1 ? " node" : " nodes")
        << " not shown, on levels " << runFrom + 1 << " to " << runTo + 1 << '\n';
  runCount = 0;
}

}  // namespace

std::string counted(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string stateText(const explanation& e, const drawnNode& d) {
  const step* s = e.record().find(*d.at);
  switch (e.stateOf(d)) {
    case explanation::state::yielded:
      return counted(s->rows, "row") + "  " + shownHeading(e.record().headings()[s->heading]);
    case explanation::state::held:
      return "held for " + std::to_string(s->held) + " of " + counted(s->tested, "row") +
             (e.aboveFailure(d) ? " before the error" : "");
    case explanation::state::failed:
      return "FAILED";
    case explanation::state::unfinished:
      return "not finished";
    case explanation::state::unevaluated:
      return "not evaluated";
    case explanation::state::ignored:
      return "ignored";
  }
  return {};
}

void writeText(std::ostream& out, const explanation& e, const glyphs& g, std::size_t rows) {
  textWriter writer(out, e, g, rows);
  e.walk(writer);
  writer.finish();
  writer.startWriting();
  e.walk(writer);
  writer.finish();
}

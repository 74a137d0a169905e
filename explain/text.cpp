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
  textWriter(std::ostream& to, const runReport& of, const glyphs& with, std::size_t rowCount)
      : out(to), r(of), g(with), rows(rowCount) {}

  // One pass measures, the next writes.
  void pass(bool writing);

 private:
  // The guides of depths 1 to `depth`, a gap where levels are elided; the
  // guide at `depth` is `own`, or that of a continuing column when null.
  std::string guides(std::size_t depth, const char* own) const;
  void step(const reportStep& s, bool writing);
  void writeRows(const reportStep& s);

  std::ostream& out;
  const runReport& r;
  const glyphs& g;
  std::size_t rows;
  std::size_t padding = 0;
  // Per depth so far, whether the step there, or its ancestor, is a last
  // child.
  std::vector<bool> lastAt;
};

std::string textWriter::guides(std::size_t depth, const char* own) const {
  std::string text;
  std::size_t next = 1;
  for (const auto& [from, to] : r.shownLevels) {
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

void textWriter::pass(bool writing) {
  lastAt.clear();
  for (const reportStep& s : r.steps) step(s, writing);
}

void textWriter::step(const reportStep& s, bool writing) {
  if (s.elided) {
    if (writing)
      out << guides(s.depth - 1, nullptr) << g.gap << "... " << s.nodes
          << (s.nodes == 1 ? " node" : " nodes") << " not shown, on levels " << s.from << " to "
          << s.to << '\n';
    return;
  }
  lastAt.resize(s.depth + 1);
  lastAt[s.depth] = s.last;
  const std::string left = guides(s.depth, s.last ? g.lastBranch : g.branch) + s.label;
  const std::size_t width = widthOf(left);
  if (!writing) {
    padding = std::max(padding, std::min(width, widestPadding));
    return;
  }
  out << left << std::string(width < padding ? padding - width : 0, ' ') << "  " << stateText(s)
      << '\n';
  if (s.table) writeRows(s);
}

void textWriter::writeRows(const reportStep& s) {
  if (rows == 0) return;
  const reportTable& t = *s.table;
  const std::string indent = guides(s.depth, nullptr) + (s.hasChildren ? g.rowsPipe : " ") + "   ";
  out << indent << t.heading << '\n';
  const std::size_t written = shownOf(rows, t.sample->size(), t.rows);
  for (std::size_t i = 0; i < written; ++i) out << indent << t.sample->line(i) << '\n';
  if (written < t.rows) out << indent << "... and " << t.rows - written << " more\n";
}

}  // namespace

std::string counted(std::uint64_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string stateText(const reportStep& s) {
  switch (s.state) {
    case explanation::state::yielded:
      return counted(s.table->rows, "row") + "  " +
             shownHeading(heading{s.table->name, s.table->columns, s.table->heading});
    case explanation::state::held:
      return "held for " + std::to_string(s.held) + " of " + counted(s.tested, "row") +
             (s.beforeError ? " before the error" : "");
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

void writeText(std::ostream& out, const runReport& r, const glyphs& g, std::size_t rows) {
  textWriter writer(out, r, g, rows);
  writer.pass(false);
  writer.pass(true);
}

#include "explain/svg.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <vector>

#include "explain/escape.h"
#include "explain/text.h"
#include "explain/tree_layout.h"
#include "relalg/utf8.h"

namespace {

// The page's measures, in pixels, and how much of a label fits in a box and
// of the message under the failed box. A box is taller than the page's,
// for the header line that the page shows only when a box is clicked.
constexpr double boxWidth = 176;
constexpr double boxHeight = 58;
constexpr double slotWidth = 192;
constexpr double levelHeight = 84;
constexpr double margin = 12;
constexpr std::size_t boxChars = 22;
constexpr std::size_t headingChars = 28;
constexpr std::size_t errorChars = 48;

// `text` as valid UTF-8, cut after `chars` characters with an ellipsis.
std::string fitted(const std::string& text, std::size_t chars) {
  std::string valid = validUtf8(text);
  // Where the chars-th character starts, found walking no further than
  // the one after it.
  std::size_t cut = 0;
  std::size_t n = 0;
  for (std::size_t at = 0; at < valid.size();
       at += utf8SequenceAt(std::string_view(valid).substr(at)), ++n) {
    if (n + 1 == chars) cut = at;
    if (n == chars) return valid.substr(0, cut) + "…";
  }
  return valid;
}

// A text that reads back as exactly `v`: positions are halves, quarters
// and so on of a slot, and a wide drawing's run to six digits.
std::string number(double v) {
  std::array<char, 32> text{};
  const int n = std::snprintf(text.data(), text.size(), "%.17g", v);
  return {text.data(), static_cast<std::size_t>(n)};
}

// How each state's box is outlined: a solid line for a step that gave its
// table or held, dashes for one never reached or not finished, dots for
// elided levels, a heavy line for the one that failed.
struct boxLine {
  const char* width;
  const char* dashes;
};

boxLine lineOf(const reportStep& s) {
  if (s.elided) return {"1", "2 3"};
  switch (s.state) {
    case explanation::state::failed:
      return {"3.5", nullptr};
    case explanation::state::unevaluated:
    case explanation::state::unfinished:
    case explanation::state::ignored:
      return {"1.2", "5 3"};
    default:
      return {"1.2", nullptr};
  }
}

const char* kindClass(const reportStep& s) {
  return s.elided ? "elided" : explanation::kindName(s.kind);
}

const char* stateClass(const reportStep& s) {
  return s.elided ? "elided" : explanation::stateName(s.state);
}

}  // namespace

std::string countText(const reportStep& s) {
  if (s.elided) return "levels " + std::to_string(s.from) + " to " + std::to_string(s.to);
  if (s.state == explanation::state::held)
    return "held for " + std::to_string(s.held) + " of " + std::to_string(s.tested);
  if (s.state == explanation::state::yielded) return counted(s.table->rows, "row");
  return stateText(s);
}

void writeSvg(std::ostream& out, const runReport& r,
              const std::unordered_map<const node*, std::string>& signs) {
  std::vector<std::optional<std::size_t>> parents;
  parents.reserve(r.steps.size());
  for (const reportStep& s : r.steps) parents.push_back(s.parent);
  const treeLayout l = layOut(parents);
  const bool failed = r.failedStep.has_value();
  // The message under a failed box may reach a slot beyond the last.
  const double width = 2 * margin + static_cast<double>(l.slots + (failed ? 1 : 0)) * slotWidth;
  const double height = 2 * margin + static_cast<double>(l.deepest + 1) * levelHeight;
  const auto left = [&](std::size_t i) { return margin + l.x[i] * slotWidth; };
  const auto top = [&](std::size_t i) {
    return margin + static_cast<double>(l.level[i]) * levelHeight;
  };
  out << R"(<?xml version="1.0" encoding="UTF-8"?>)" << '\n'
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << number(width) << R"(" height=")"
      << number(height) << R"(" viewBox="0 0 )" << number(width) << ' ' << number(height)
      << R"(" font-family="DejaVu Sans Mono, Menlo, Consolas, monospace" font-size="12">)" << '\n'
      << "<title>" << htmlText(fitted(r.query, 1000)) << "</title>\n"
      << R"(<rect width="100%" height="100%" fill="white"/>)" << '\n';
  for (std::size_t i = 0; i < r.steps.size(); ++i) {
    if (!parents[i]) continue;
    const std::size_t p = *parents[i];
    const double middle = top(p) + boxHeight + (levelHeight - boxHeight) / 2;
    out << R"(<path class="edge" fill="none" stroke="black" stroke-width="1" d="M)"
        << number(left(p) + boxWidth / 2) << ' ' << number(top(p) + boxHeight) << " V"
        << number(middle) << " H" << number(left(i) + boxWidth / 2) << " V" << number(top(i))
        << R"(" data-to=")" << i << R"("/>)" << '\n';
  }
  for (std::size_t i = 0; i < r.steps.size(); ++i) {
    const reportStep& s = r.steps[i];
    const auto sign = s.at != nullptr ? signs.find(s.at) : signs.end();
    const std::string label = s.elided              ? "⋯ " + counted(s.nodes, "node")
                              : sign != signs.end() ? sign->second
                                                    : s.label;
    const std::string count = countText(s);
    const boxLine o = lineOf(s);
    const double x = left(i);
    const double y = top(i);
    out << R"(<g class="step kind-)" << kindClass(s) << " state-" << stateClass(s)
        << R"(" data-step=")" << i << R"(">)"
        << "<title>" << htmlText(label) << ": " << htmlText(count) << "</title>\n"
        << R"(<rect x=")" << number(x) << R"(" y=")" << number(y) << R"(" width=")"
        << number(boxWidth) << R"(" height=")"
        << number(boxHeight)
        // Conditions have round corners, tables and operators square ones.
        << R"(" rx=")" << (s.kind == role::condition ? 14 : 2)
        << R"(" fill="white" stroke="black" stroke-width=")" << o.width << '"';
    if (o.dashes != nullptr) out << R"( stroke-dasharray=")" << o.dashes << '"';
    out << "/>\n"
        << R"(<text class="step-label" x=")" << number(x + 8) << R"(" y=")" << number(y + 17)
        << R"(" font-weight="bold">)" << htmlText(fitted(label, boxChars)) << "</text>\n"
        << R"(<text class="step-count" x=")" << number(x + 8) << R"(" y=")" << number(y + 33)
        << R"(">)" << htmlText(count) << "</text>\n";
    if (s.table)
      out << R"(<text class="step-heading" x=")" << number(x + 8) << R"(" y=")" << number(y + 49)
          << R"(" font-size="10">)" << htmlText(fitted(s.table->heading, headingChars))
          << "</text>\n";
    if (failed && *r.failedStep == i && r.failure != nullptr)
      out << R"(<text class="step-error" x=")" << number(x) << R"(" y=")"
          << number(y + boxHeight + 15) << R"(" font-style="italic">)"
          << htmlText(fitted(r.failure->where.message, errorChars)) << "</text>\n";
    out << "</g>\n";
  }
  out << "</svg>\n";
}

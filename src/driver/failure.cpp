#include "relalg/failure.h"

#include <algorithm>
#include <cstdio>

#include "diagnostics/shown.h"

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Lines up to this many bytes are shown whole; a longer one is shown from a
// little before its item, this many bytes in all.
constexpr std::size_t wholeLine = 120;
constexpr std::size_t windowBytes = 100;
constexpr std::size_t before = 40;

const char* const bold = "\033[1m";
const char* const plain = "\033[0m";
const char* const green = "\033[1;32m";
const char* const cyan = "\033[1;36m";

const char* const magenta = "\033[1;35m";

void appendExcerpt(std::string& out, bool colour, const excerpt& e) {
  if (e.line == 0) return;
  const std::string number = std::to_string(e.line);
  const std::string lead = e.start > 0 ? "..." : "";
  std::string drawn = lead;
  std::string marks(lead.size(), ' ');
  // The item's bytes within the shown text; an item that starts past the
  // text's end (at the end of the line) gets its caret right after it.
  const std::size_t itemStart = e.column == 0 ? 0 : e.column - 1;
  const std::size_t itemEnd = itemStart + std::max<std::size_t>(e.length, 1);
  bool caret = false;
  for (std::size_t i = 0; i < e.text.size();) {
    const drawnUnit u = drawnAt(e.text, i);
    const std::size_t at = e.start + i;
    const bool inItem = e.column != 0 && at + u.bytes > itemStart && at < itemEnd;
    drawn += u.drawn;
    for (std::size_t w = 0; w < u.width; ++w) {
      marks += inItem ? (caret ? '~' : '^') : ' ';
      if (inItem) caret = true;
    }
    i += u.bytes;
  }
  if (e.column != 0 && !caret) marks += '^';
  if (e.more) drawn += "...";
  while (!marks.empty() && marks.back() == ' ') marks.pop_back();
  out += ' ';
  out += number;
  out += " | ";
  out += drawn;
  out += '\n';
  if (e.column == 0) return;
  out += std::string(number.size() + 2, ' ');
  out += "| ";
  if (colour) out += green;
  out += marks;
  if (colour) out += plain;
  out += '\n';
}

void appendPlace(std::string& out, std::string_view inputName, bool colour, std::size_t line,
                 std::size_t column) {
  if (colour) out += bold;
  out += inputName;
  out += ':';
  out += std::to_string(line);
  out += ':';
  if (column != 0) {
    out += std::to_string(column);
    out += ':';
  }
  if (colour) out += plain;
}

}  // namespace

excerpt excerpt::of(std::string_view lineText, std::size_t lineNumber, std::size_t itemColumn,
                    std::size_t itemLength) {
  excerpt e;
  e.line = lineNumber;
  e.column = itemColumn;
  e.length = itemLength;
  if (lineText.size() <= wholeLine) {
    e.text = std::string(lineText);
    return e;
  }
  std::size_t begin = itemColumn > before + 1 ? itemColumn - 1 - before : 0;
  begin = std::min(begin, lineText.size());
  while (begin < lineText.size() && begin > 0 && continuation(lineText[begin])) ++begin;
  std::size_t end = std::min(lineText.size(), begin + windowBytes);
  while (end < lineText.size() && end > begin && continuation(lineText[end])) --end;
  e.text = std::string(lineText.substr(begin, end - begin));
  e.start = begin;
  e.more = end < lineText.size();
  return e;
}

std::string formatted(std::string_view inputName, bool colour, std::string_view label,
                      const failure& f) {
  std::string out = "relalg: ";
  appendPlace(out, inputName, colour, f.line, f.column);
  out += ' ';
  if (!label.empty()) {
    if (colour) out += magenta;
    out += label;
    if (colour) out += plain;
  }
  out += f.message;
  out += '\n';
  appendExcerpt(out, colour, f.shown);
  for (const remark& r : f.remarks) {
    const bool hint = r.what == remark::kind::hint;
    if (colour) out += hint ? green : cyan;
    out += hint ? "hint:" : "note:";
    if (colour) out += plain;
    out += ' ';
    if (r.at.line != 0) {
      appendPlace(out, inputName, colour, r.at.line, r.at.column);
      out += ' ';
    }
    out += r.text;
    out += '\n';
    appendExcerpt(out, colour, r.at);
  }
  return out;
}

const char* const outOfMemoryText = "relalg: out of memory";

void reportOutOfMemory(std::FILE* err) {
  std::fputs(outOfMemoryText, err);
  std::fputc('\n', err);
  std::fflush(err);
}

#include "driver/failure.h"

#include <algorithm>
#include <cstdio>

namespace {

// Lines up to this many bytes are shown whole; a longer one is shown from a
// little before its item, this many bytes in all.
constexpr std::size_t wholeLine = 120;
constexpr std::size_t windowBytes = 100;
constexpr std::size_t before = 40;

bool continuation(unsigned char c) { return (c & 0xC0U) == 0x80U; }

// One shown unit of a line: the bytes it stands for and how it is drawn,
// `width` columns wide in a terminal.
struct unit {
  std::size_t bytes;
  std::string drawn;
  std::size_t width;
};

std::string hexByte(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "<%02X>", c);
  return text;
}

// The unit at `i`: a printable ASCII byte as itself; a tab or carriage
// return as \t or \r; a well-formed UTF-8 character as itself, one column
// wide, unless it does not show (a byte order mark, a no-break or
// zero-width space), which is drawn as <U+XXXX>; any other byte as <XX>.
// So a blank the user cannot see and bytes a terminal would hide take up
// columns that the caret line matches.
unit unitAt(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c >= 0x20 && c < 0x7F) return {1, std::string(1, static_cast<char>(c)), 1};
  if (c == '\t') return {1, "\\t", 2};
  if (c == '\r') return {1, "\\r", 2};
  std::size_t n = 0;
  char32_t point = 0;
  if ((c & 0xE0U) == 0xC0U) {
    n = 2;
    point = c & 0x1FU;
  } else if ((c & 0xF0U) == 0xE0U) {
    n = 3;
    point = c & 0x0FU;
  } else if ((c & 0xF8U) == 0xF0U) {
    n = 4;
    point = c & 0x07U;
  }
  if (n == 0 || i + n > text.size()) return {1, hexByte(c), 4};
  for (std::size_t k = 1; k < n; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if (!continuation(next)) return {1, hexByte(c), 4};
    point = (point << 6) | (next & 0x3FU);
  }
  if (point == 0xFEFF || point == 0x00A0 || point == 0x200B) {
    char drawn[16];
    std::snprintf(drawn, sizeof drawn, "<U+%04X>", static_cast<unsigned>(point));
    return {n, drawn, std::char_traits<char>::length(drawn)};
  }
  return {n, std::string(text.substr(i, n)), 1};
}

const char* const bold = "\033[1m";
const char* const plain = "\033[0m";
const char* const green = "\033[1;32m";
const char* const cyan = "\033[1;36m";

void writeExcerpt(const diagnosticStyle& style, const excerpt& e) {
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
    const unit u = unitAt(e.text, i);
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
  style.err << ' ' << number << " | " << drawn << '\n';
  if (e.column != 0) {
    style.err << std::string(number.size() + 2, ' ') << "| ";
    if (style.colour) style.err << green;
    style.err << marks;
    if (style.colour) style.err << plain;
    style.err << '\n';
  }
}

void writePlace(const diagnosticStyle& style, std::size_t line, std::size_t column) {
  if (style.colour) style.err << bold;
  style.err << style.inputName << ':' << line << ':';
  if (column != 0) style.err << column << ':';
  if (style.colour) style.err << plain;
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

void report(const diagnosticStyle& style, const failure& f) {
  style.err << "relalg: ";
  writePlace(style, f.line, f.column);
  style.err << ' ' << f.message << '\n';
  writeExcerpt(style, f.shown);
  for (const remark& r : f.remarks) {
    const bool hint = r.what == remark::kind::hint;
    if (style.colour) style.err << (hint ? green : cyan);
    style.err << (hint ? "hint:" : "note:");
    if (style.colour) style.err << plain;
    style.err << ' ';
    if (r.at.line != 0) {
      writePlace(style, r.at.line, r.at.column);
      style.err << ' ';
    }
    style.err << r.text << '\n';
    writeExcerpt(style, r.at);
  }
  style.err.flush();
}

void report(std::ostream& err, const std::string& inputName, const failure& f) {
  report(diagnosticStyle{err, inputName}, f);
}

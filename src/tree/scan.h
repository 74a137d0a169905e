#pragma once

#include <cstddef>
#include <string_view>

// Walks `line` by the rules of the line parser and tells `h` what it meets,
// so that the full parse and the search for top-level items share one
// reading of quotes, brackets and separators:
// - h.token(start, end) for each token that becomes a node, the slice
//   [start, end) of the line before its leading blanks are dropped: a
//   non-empty token that a separator, ")" or the end of the line ends, and
//   every token that "(" ends, even an empty one;
// - h.open(i) right after the token that "(" at byte i ended: that node
//   holds what follows;
// - h.close(i) at ")" at byte i, after the token it ended;
// - h.separator(i) at a separator at byte i, after the token it ended.
// Inside single quotes nothing but the quote itself counts.
template <class handler>
void scanLine(std::string_view line, char open, char close, char separator, handler& h) {
  bool quoted = false;
  std::size_t start = 0;  // where the current token began
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == separator) {
      if (i > start) h.token(start, i);
      h.separator(i);
      start = i + 1;
    } else if (c == open) {
      h.token(start, i);
      h.open(i);
      start = i + 1;
    } else if (c == close) {
      if (i > start) h.token(start, i);
      h.close(i);
      start = i + 1;
    }
  }
  if (line.size() > start) h.token(start, line.size());
}

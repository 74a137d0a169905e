#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A line of the input around the item a message is about: enough of it to
// show the item with a caret under it. A line of megabytes is kept only
// around the item.
struct excerpt {
  // 1-based line number; 0 when there is no line to show.
  std::size_t line = 0;
  // 1-based byte where the item starts, 0 for the line as a whole; the
  // item's length in bytes (a caret is drawn under at least one).
  std::size_t column = 0;
  std::size_t length = 0;
  // The bytes shown, and where they start in the line (0-based).
  std::string text;
  std::size_t start = 0;
  // Whether the line goes on after `text`.
  bool more = false;

  // The excerpt of `lineText`, line `lineNumber`, around the item at
  // `itemColumn` (0 for none) of `itemLength` bytes.
  static excerpt of(std::string_view lineText, std::size_t lineNumber, std::size_t itemColumn,
                    std::size_t itemLength);
};

// A line after a message: a hint says what to write instead, a note says
// something the user may not know, possibly about another place.
struct remark {
  enum class kind { hint, note };
  kind what;
  std::string text;
  // Where the note points, when it points anywhere (line 0: nowhere).
  excerpt at;
};

// An error in the input that ends a run: the 1-based line and column it
// names (column 0 when no single item is to blame), what is wrong, and what
// can be shown of it.
struct failure {
  std::size_t line;
  std::size_t column;
  std::string message;
  excerpt shown = {};
  std::vector<remark> remarks = {};
};

// A diagnostic as the user reads it: "relalg: INPUT:LINE[:COLUMN]: ",
// `label` (such as "warning: ") and the message, then the line with a caret
// under the item, then hints and notes, each line ended by a line feed; in
// colour for a terminal.
std::string formatted(std::string_view inputName, bool colour, std::string_view label,
                      const failure& f);

// The message of a run that ran out of memory: "relalg: out of memory".
extern const char* const outOfMemoryText;

// Writes it, and a line feed, through C's stream, for where the C++ streams
// may not be set up; needs no memory itself.
void reportOutOfMemory(std::FILE* err);

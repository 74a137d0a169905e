#pragma once

#include <cstddef>
#include <cstdio>
#include <ostream>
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

// How diagnostics are written: to which stream, naming the input how, and
// whether in colour (only for a terminal). Refers to both; owns nothing.
struct diagnosticStyle {
  std::ostream& err;
  const std::string& inputName;
  bool colour = false;
};

// A diagnostic as the user reads it: "relalg: INPUT:LINE[:COLUMN]: ",
// `label` (such as "warning: ") and the message, then the line with a caret
// under the item, then hints and notes, each line ended by a line feed.
std::string formatted(const diagnosticStyle& style, std::string_view label, const failure& f);

// Writes `f` as every program of the suite reports an error in the input.
// The text is made before any of it is written, so that when memory runs
// out on the way the user reads "relalg: out of memory" and nothing else.
void report(const diagnosticStyle& style, const failure& f);
void report(std::ostream& err, const std::string& inputName, const failure& f);

// Writes "relalg: out of memory", the message of a run that ran out of it;
// needs no memory itself. The second form writes through C's stream, for
// where the C++ streams may not be set up.
void reportOutOfMemory(std::ostream& err);
void reportOutOfMemory(std::FILE* err);

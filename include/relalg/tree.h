#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "relalg/node.h"

// Returns `s` without its leading blanks; only " " counts as a blank.
std::string_view trimLeft(std::string_view s);

// One parsed line. Brackets make children, separators make siblings, and
// single quotes protect delimiters and blanks; the quotes stay in the text.
// The parser never rejects a line: a ")" with no open bracket ends its token
// but climbs nowhere, and an unclosed "(" or quote simply runs to the end.
//
// The tree keeps its own copy of the line, which every node's text points
// into, and all its nodes in one array, counted before they are built: two
// allocations whatever the line, and none when the tree goes.
class tree {
 public:
  tree(std::string_view line, char open, char close, char separator);
  tree(const tree&) = delete;
  tree& operator=(const tree&) = delete;

  // The root has an empty text; its children are the line's top-level items.
  const node& root() const { return nodes[0]; }
  // The bracket form of the root.
  std::string toString() const { return root().toString(); }
  // The indented outline of the whole tree; its first line is the root's.
  std::string dump() const;
  // The number of nodes, the root included.
  std::size_t size() const { return count; }
  // The line the tree was built from, which every node's text points into.
  std::string_view line() const { return {text.get(), length}; }

 private:
  std::unique_ptr<char[]> text;
  std::size_t length = 0;
  std::unique_ptr<node[]> nodes;
  std::size_t count = 0;
};

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tree/node.h"

// Returns `s` without its leading blanks; only " " counts as a blank.
std::string trimLeft(std::string_view s);

// One parsed line. Brackets make children, separators make siblings, and
// single quotes protect delimiters and blanks; the quotes stay in the text.
// The parser never rejects a line: a ")" with no open bracket ends its token
// but climbs nowhere, and an unclosed "(" or quote simply runs to the end.
class tree {
 public:
  tree(std::string_view line, char open, char close, char separator);
  tree(const tree&) = delete;
  tree& operator=(const tree&) = delete;

  // The bracket form of the root, whose text is empty.
  std::string toString() const { return root->toString(); }
  // The indented outline of the whole tree; its first line is the root's.
  std::string dump() const;

  // The line's top-level items are the root's children.
  std::unique_ptr<node> root;
};

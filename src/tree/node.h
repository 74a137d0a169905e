#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// One node of a parsed line: a piece of text and the ordered children that
// brackets gave it. A node owns its children; its parent link owns nothing.
class node {
 public:
  explicit node(std::string nodeText, std::size_t textColumn = 0);
  // Releases the whole sub-tree without recursion, so that a line nested a
  // million levels deep is freed as safely as a flat one.
  ~node();
  node(const node&) = delete;
  node& operator=(const node&) = delete;

  std::string getText() const { return text; }
  node* getParent() const { return parent; }
  void setParent(node* p) { parent = p; }

  // Takes ownership of `child` and makes this node its parent.
  void addChild(std::unique_ptr<node> child);

  // The bracket form: the text, then the children's forms in brackets.
  std::string toString() const;

  // Writes the indented outline of this sub-tree; `flags` holds one entry per
  // level below the top node, true where that level's node is a last child.
  void dump(std::ostream& out, const std::vector<bool>& flags) const;

  std::string text;
  std::vector<std::unique_ptr<node>> children;
  node* parent = nullptr;
  // 1-based byte position in the line where the text starts (after leading
  // blanks); 0 for the root, which stands for no text of the line.
  std::size_t column;
};

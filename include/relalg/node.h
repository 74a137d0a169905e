#pragma once

#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// One node of a parsed line: a piece of the line's text and the ordered
// children that brackets gave it, linked first child to next sibling, with
// a link to the parent. A node owns nothing: the `tree` that built it holds
// every node of the line in one array, and the text it points into. That
// keeps a node at 48 bytes, so that a line nested a million levels deep
// costs about 48 bytes per bracket, and releasing a tree is one release of
// memory, without recursion and without allocating.
class node {
 public:
  // A node without children or parent; `nodeText` must outlive it.
  explicit node(std::string_view nodeText = {}, std::size_t textColumn = 0)
      : text(nodeText), column(textColumn) {}
  node(const node&) = delete;
  node& operator=(const node&) = delete;

  std::string getText() const { return std::string(text); }
  const node* getParent() const { return parent; }

  // The children in order, for range-for; each element is a `const node&`.
  class childRange {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = node;
      using difference_type = std::ptrdiff_t;
      using pointer = const node*;
      using reference = const node&;

      iterator() = default;
      explicit iterator(const node* at) : current(at) {}
      reference operator*() const { return *current; }
      pointer operator->() const { return current; }
      iterator& operator++() {
        current = current->next;
        return *this;
      }
      iterator operator++(int) {
        iterator before = *this;
        current = current->next;
        return before;
      }
      bool operator==(const iterator& other) const = default;

     private:
      const node* current = nullptr;
    };

    explicit childRange(const node* first) : head(first) {}
    iterator begin() const { return iterator(head); }
    static iterator end() { return {}; }

   private:
    const node* head;
  };
  childRange children() const { return childRange(first); }
  // The sibling after this node, or nullptr for a last child.
  const node* nextSibling() const { return next; }

  // The child at `position` (0 for the first), or nullptr when there are
  // not that many; walks the siblings before it.
  const node* child(std::size_t position) const;
  // Whether the node has at least `count` children; walks at most that many.
  bool hasChildren(std::size_t count) const { return count == 0 || child(count - 1) != nullptr; }
  // The number of children; walks them all.
  std::size_t childCount() const;

  // The bracket form: the text, then the children's forms in brackets.
  std::string toString() const;

  // Writes the indented outline of this sub-tree; `flags` holds one entry per
  // level below the top node, true where that level's node is a last child.
  void dump(std::ostream& out, const std::vector<bool>& flags) const;

  std::string_view text;
  // 1-based byte position in the line where the text starts (after leading
  // blanks); 0 for the root, which stands for no text of the line.
  std::size_t column;

 private:
  friend class treeBuilder;

  node* parent = nullptr;
  node* first = nullptr;
  node* next = nullptr;
};

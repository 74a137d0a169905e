#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "relalg/node.h"

// How the drawing of a query reads each node: by the way evaluation reads
// it, which its parent's word and its place among the siblings decide.
enum class role {
  // An operator or a table name: yields a table.
  relation,
  // A condition word: AND, OR and NOT have conditions below them; any other
  // word is a comparison, drawn as one line with its operands.
  condition,
  // Drawn on its parent's line: the column names of project, the new name
  // of rename and the operands of a comparison.
  part,
  // Beyond the operands its parent reads: drawn, never evaluated.
  ignored,
};

// One node of the drawing, as outline::walk() visits it.
struct drawnNode {
  const node* at;
  role kind;
  // 0 for the expression, 1 for its drawn children, and so on.
  std::size_t depth;
  // Whether no drawn sibling follows it.
  bool last;
  // Whether it has drawn children.
  bool parent;
};

// The shape of the drawing of a query: which nodes get a line, in which
// order, and what each line says of its node.
class outline {
 public:
  // Visits every drawn node of the expression at `expression`, in preorder,
  // calling visit(const drawnNode&). Iterative, so that a query of any
  // depth is walked in a stack frame; the stack it keeps grows with the
  // depth.
  template <class visitor>
  static void walk(const node& expression, visitor&& visit);

  // The role of child `index` of `n`, read as `kind`.
  static role childRole(const node& n, role kind, std::size_t index);

  // The line's text for `n`: the operator word, with project's columns and
  // rename's new name, the table name, the condition word, a comparison
  // with its operands; every piece of the input cut as messages cut it.
  static std::string label(const node& n, role kind);

  // A condition word with conditions below it.
  static bool isLogical(const node& n);
};

template <class visitor>
void outline::walk(const node& expression, visitor&& visit) {
  // The drawn child at or after `c`, whose index is `index`, of `n`;
  // nullptr when none.
  auto drawnFrom = [](const node& n, role kind, const node* c, std::size_t& index) {
    while (c != nullptr && childRole(n, kind, index) == role::part) {
      c = c->nextSibling();
      ++index;
    }
    return c;
  };
  struct frame {
    const node* at;
    role kind;
    const node* next;  // the next drawn child to visit
    std::size_t index;
  };
  std::vector<frame> stack;
  auto enter = [&](const node& n, role kind, bool last) {
    std::size_t index = 0;
    const node* first = kind == role::ignored ? nullptr : drawnFrom(n, kind, n.child(0), index);
    visit(drawnNode{&n, kind, stack.size(), last, first != nullptr});
    if (first != nullptr) stack.push_back({&n, kind, first, index});
  };
  enter(expression, role::relation, true);
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next == nullptr) {
      stack.pop_back();
      continue;
    }
    const node& c = *f.next;
    const role kind = childRole(*f.at, f.kind, f.index);
    std::size_t after = f.index + 1;
    f.next = drawnFrom(*f.at, f.kind, c.nextSibling(), after);
    f.index = after;
    enter(c, kind, f.next == nullptr);
  }
}

#include "relalg/node.h"

const node* node::child(std::size_t position) const {
  const node* c = first;
  for (; c != nullptr && position > 0; --position) c = c->next;
  return c;
}

std::size_t node::childCount() const {
  std::size_t n = 0;
  for (const node* c = first; c != nullptr; c = c->next) ++n;
  return n;
}

// Both walks below go down to a first child, across to the next sibling,
// and up through parent links, so they need no stack of their own and
// stop at the node they started from.

std::string node::toString() const {
  std::string out(text);
  if (first == nullptr) return out;
  out += '(';
  const node* at = first;
  for (;;) {
    out += at->text;
    if (at->first != nullptr) {
      out += '(';
      at = at->first;
      continue;
    }
    // Close every sub-tree that `at` ends, up to one with a next sibling.
    while (at->next == nullptr) {
      out += ')';
      at = at->parent;
      if (at == this) return out;
    }
    out += ',';
    at = at->next;
  }
}

void node::dump(std::ostream& out, const std::vector<bool>& flags) const {
  // `path` holds the flags of the node whose line is written next; it grows
  // by one level when a child is entered and shrinks when it is left.
  std::vector<bool> path = flags;
  auto writeLine = [&](const node& n) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) out << (path[i] ? "     " : "|    ");
    if (!path.empty()) out << (path.back() ? "`----" : "+----");
    out << n.text << '\n';
    out.flush();
  };
  writeLine(*this);
  const node* at = first;
  if (at == nullptr) return;
  path.push_back(at->next == nullptr);
  for (;;) {
    writeLine(*at);
    if (at->first != nullptr) {
      at = at->first;
      path.push_back(at->next == nullptr);
      continue;
    }
    while (at->next == nullptr) {
      path.pop_back();
      at = at->parent;
      if (at == this) return;
    }
    at = at->next;
    path.back() = at->next == nullptr;
  }
}

#include "tree/node.h"

#include <algorithm>
#include <iterator>
#include <utility>

node::node(std::string nodeText, std::size_t textColumn)
    : text(std::move(nodeText)), column(textColumn) {}

node::~node() {
  // Detach descendants onto a work list so that each node is destroyed with
  // no children left, keeping the stack flat whatever the depth.
  std::vector<std::unique_ptr<node>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<node> n = std::move(pending.back());
    pending.pop_back();
    std::move(n->children.begin(), n->children.end(), std::back_inserter(pending));
    n->children.clear();
  }
}

void node::addChild(std::unique_ptr<node> child) {
  node* raw = child.get();
  children.push_back(std::move(child));
  raw->setParent(this);
}

namespace {

// A node being written and the position of its next child.
struct frame {
  const node* n;
  std::size_t next;
};

}  // namespace

std::string node::toString() const {
  std::string out = text;
  if (children.empty()) return out;
  out += '(';
  std::vector<frame> stack{{this, 0}};
  while (!stack.empty()) {
    frame& top = stack.back();
    if (top.next == top.n->children.size()) {
      out += ')';
      stack.pop_back();
      continue;
    }
    if (top.next > 0) out += ',';
    const node* child = top.n->children[top.next++].get();
    out += child->text;
    if (!child->children.empty()) {
      out += '(';
      stack.push_back({child, 0});
    }
  }
  return out;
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
  std::vector<frame> stack{{this, 0}};
  while (!stack.empty()) {
    frame& top = stack.back();
    if (top.next == top.n->children.size()) {
      stack.pop_back();
      if (!stack.empty()) path.pop_back();
      continue;
    }
    const node* child = top.n->children[top.next++].get();
    path.push_back(top.next == top.n->children.size());
    writeLine(*child);
    stack.push_back({child, 0});
  }
}

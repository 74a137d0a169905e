#include "relalg/tree.h"

#include <algorithm>
#include <cassert>
#include <sstream>
#include <type_traits>

#include "tree/scan.h"

static_assert(std::is_trivially_destructible_v<node>, "a tree releases its nodes as plain memory");

std::string_view trimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

namespace {

// Counts the nodes a scan will make, so that they can be held in one array.
struct tokenCounter {
  std::size_t tokens = 0;
  void token(std::size_t /*start*/, std::size_t /*end*/) { ++tokens; }
  void open(std::size_t /*at*/) {}
  void close(std::size_t /*at*/) {}
  void separator(std::size_t /*at*/) {}
};

}  // namespace

// Links the nodes that the scan reports under the current node, in order.
// Only the last child of the current node is needed to append the next one;
// when a ")" climbs, the node it leaves is its parent's last child.
class treeBuilder {
 public:
  treeBuilder(std::string_view text, node* all) : line(text), nodes(all), current(all) {}

  // Every character of a token that is not a delimiter outside quotes stays
  // in it, so the token is exactly that slice of the line.
  void token(std::size_t start, std::size_t end) {
    const std::string_view slice = line.substr(start, end - start);
    node& added = nodes[++used];
    added.text = trimLeft(slice);
    added.column = start + (slice.size() - added.text.size()) + 1;
    added.parent = current;
    if (last == nullptr)
      current->first = &added;
    else
      last->next = &added;
    last = &added;
  }
  void open(std::size_t /*at*/) {
    current = last;
    last = nullptr;
  }
  // A surplus ")" at the root has nowhere to climb: the root stays current.
  void separator(std::size_t /*at*/) {}
  void close(std::size_t /*at*/) {
    if (current == nodes) return;
    last = current;
    current = current->parent;
  }

  std::size_t made() const { return used; }

 private:
  std::string_view line;
  node* nodes;
  node* current;
  node* last = nullptr;
  std::size_t used = 0;
};

tree::tree(std::string_view line, char open, char close, char separator) {
  tokenCounter counter;
  scanLine(line, open, close, separator, counter);
  count = counter.tokens + 1;
  nodes = std::make_unique<node[]>(count);
  text = std::make_unique<char[]>(line.size() + 1);
  length = line.size();
  std::copy(line.begin(), line.end(), text.get());
  treeBuilder b(std::string_view(text.get(), line.size()), nodes.get());
  scanLine(std::string_view(text.get(), line.size()), open, close, separator, b);
  assert(b.made() + 1 == count);
}

std::string tree::dump() const {
  std::ostringstream out;
  root().dump(out, {});
  return out.str();
}

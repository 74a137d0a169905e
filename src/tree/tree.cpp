#include "tree/tree.h"

#include <sstream>

#include "tree/scan.h"

std::string trimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

namespace {

// Builds the nodes that the scan reports under `current`.
class builder {
 public:
  builder(std::string_view text, node* root) : line(text), top(root), current(root) {}

  // Every character of a token that is not a delimiter outside quotes stays
  // in it, so the token is exactly that slice of the line.
  void token(std::size_t start, std::size_t end) {
    const std::string_view slice = line.substr(start, end - start);
    std::string text = trimLeft(slice);
    const std::size_t column = start + (slice.size() - text.size()) + 1;
    auto child = std::make_unique<node>(std::move(text), column);
    last = child.get();
    current->addChild(std::move(child));
  }
  void open() { current = last; }
  // A surplus ")" at the root has nowhere to climb: the root stays current.
  void close() {
    if (current != top) current = current->getParent();
  }

 private:
  std::string_view line;
  node* top;
  node* current;
  node* last = nullptr;
};

}  // namespace

tree::tree(std::string_view line, char open, char close, char separator)
    : root(std::make_unique<node>(std::string())) {
  builder b(line, root.get());
  scanLine(line, open, close, separator, b);
}

std::string tree::dump() const {
  std::ostringstream out;
  root->dump(out, {});
  return out.str();
}

#include "tree/items.h"

#include "tree/scan.h"

namespace {

// Keeps the tokens that the scan reports while no bracket is open, which
// are the ones the full parse adds to the root.
class collector {
 public:
  collector(std::string_view text, std::vector<item>& items) : line(text), out(items) {}

  void token(std::size_t start, std::size_t end) {
    if (depth != 0) return;
    std::string_view text = line.substr(start, end - start);
    const std::size_t first = text.find_first_not_of(' ');
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    out.push_back({text, end - text.size() + 1});
  }
  void open() { ++depth; }
  // A surplus ")" leaves the root current, as in the full parse.
  void close() {
    if (depth > 0) --depth;
  }

 private:
  std::string_view line;
  std::vector<item>& out;
  std::size_t depth = 0;
};

}  // namespace

void topLevelItems(std::string_view line, std::vector<item>& out) {
  out.clear();
  collector c(line, out);
  scanLine(line, '(', ')', ',', c);
}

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
  void open(std::size_t /*at*/) { ++depth; }
  void separator(std::size_t /*at*/) {
    if (depth == 0) ++separators;
  }
  // A surplus ")" leaves the root current, as in the full parse.
  void close(std::size_t /*at*/) {
    if (depth > 0) --depth;
  }

 private:
  std::string_view line;
  std::vector<item>& out;
  std::size_t depth = 0;

 public:
  std::size_t separators = 0;
};

}  // namespace

std::size_t topLevelItems(std::string_view line, std::vector<item>& out) {
  out.clear();
  collector c(line, out);
  scanLine(line, '(', ')', ',', c);
  return c.separators;
}

namespace {

// Follows the scan of a line for what shapeOf() reports, in constant
// memory whatever the depth: the outermost bracket left open is the last
// one opened at the top level.
class shaper {
 public:
  explicit shaper(lineShape& s) : shape(s) {}

  void token(std::size_t /*start*/, std::size_t /*end*/) {
    if (depth == 0) itemSeen = true;
  }
  void open(std::size_t i) {
    if (depth++ == 0) openedAtTop = i + 1;
  }
  void close(std::size_t i) {
    if (depth > 0)
      --depth;
    else if (shape.surplusClose == 0)
      shape.surplusClose = i + 1;
  }
  void separator(std::size_t i) {
    if (depth != 0) return;
    if (!itemSeen && shape.emptyItem == 0) shape.emptyItem = i + 1;
    itemSeen = false;
    lastSeparator = i + 1;
  }
  void finish() {
    shape.unclosed = depth;
    shape.firstUnclosed = depth == 0 ? 0 : openedAtTop;
    // A separator that ends the line leaves an empty item after it.
    if (lastSeparator != 0 && !itemSeen && shape.emptyItem == 0) shape.emptyItem = lastSeparator;
  }

 private:
  lineShape& shape;
  std::size_t depth = 0;
  std::size_t openedAtTop = 0;
  bool itemSeen = false;
  std::size_t lastSeparator = 0;
};

}  // namespace

lineShape shapeOf(std::string_view line, char open, char close, char separator) {
  lineShape shape;
  shaper s(shape);
  scanLine(line, open, close, separator, s);
  s.finish();
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\'') continue;
    quoted = !quoted;
    if (quoted) shape.openQuote = i + 1;
  }
  if (!quoted) shape.openQuote = 0;
  return shape;
}

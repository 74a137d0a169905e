#include "tree/tree.h"

#include <sstream>

std::string trimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

namespace {

// Makes a node of line[start, end) and adds it to `parent`. Every character
// of a token that is not a delimiter outside quotes stays in it, so the
// token is exactly that slice of the line and need not be collected.
node* addToken(node* parent, std::string_view line, std::size_t start, std::size_t end) {
  const std::string_view token = line.substr(start, end - start);
  std::string text = trimLeft(token);
  const std::size_t column = start + (token.size() - text.size()) + 1;
  auto child = std::make_unique<node>(std::move(text), column);
  node* raw = child.get();
  parent->addChild(std::move(child));
  return raw;
}

}  // namespace

tree::tree(std::string_view line, char open, char close, char separator)
    : root(std::make_unique<node>(std::string())) {
  node* current = root.get();
  bool quoted = false;
  std::size_t start = 0;  // where the current token began
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == separator) {
      if (i > start) addToken(current, line, start, i);
      start = i + 1;
    } else if (c == open) {
      current = addToken(current, line, start, i);
      start = i + 1;
    } else if (c == close) {
      if (i > start) addToken(current, line, start, i);
      // A surplus ")" at the root has nowhere to climb: the root stays current.
      if (current != root.get()) current = current->getParent();
      start = i + 1;
    }
  }
  if (line.size() > start) addToken(current, line, start, line.size());
}

std::string tree::dump() const {
  std::ostringstream out;
  root->dump(out, {});
  return out.str();
}

#include "tree/items.h"

void topLevelItems(std::string_view line, std::vector<item>& out) {
  out.clear();
  auto add = [&out, line](std::size_t start, std::size_t end) {
    std::string_view token = line.substr(start, end - start);
    const std::size_t first = token.find_first_not_of(' ');
    token.remove_prefix(first == std::string_view::npos ? token.size() : first);
    out.push_back({token, end - token.size() + 1});
  };
  // `depth` counts the brackets open below the root: a token is the root's
  // child only when none is, as the tree's current node is then the root.
  std::size_t depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == ',') {
      if (i > start && depth == 0) add(start, i);
      start = i + 1;
    } else if (c == '(') {
      if (depth == 0) add(start, i);
      ++depth;
      start = i + 1;
    } else if (c == ')') {
      if (i > start && depth == 0) add(start, i);
      if (depth > 0) --depth;
      start = i + 1;
    }
  }
  if (line.size() > start && depth == 0) add(start, line.size());
}

// Parses the fuzzer's bytes as one line, checks that topLevelItems finds
// exactly the root's children, and that the bracket form is stable: parsed again, it gives a tree
// whose one top-level item, the empty text that its opening bracket makes, has the same bracket
// form. This holds whenever no leaf has an empty text and every text holds an even number of
// quotes; other trees are only parsed and released.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "relalg/tree.h"
#include "tree/items.h"

namespace {

bool reparses(const node& root) {
  std::vector<const node*> pending{&root};
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    if (std::count(n->text.begin(), n->text.end(), '\'') % 2 != 0) return false;
    if (n != &root && n->child(0) == nullptr && n->text.empty()) return false;
    for (const node& child : n->children()) pending.push_back(&child);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const tree parsed(line, '(', ')', ',');
  std::vector<item> items;
  topLevelItems(line, items);
  bool same = items.size() == parsed.root().childCount();
  std::size_t i = 0;
  for (const node& child : parsed.root().children()) {
    if (!same) break;
    same = items[i].text == child.text && items[i].column == child.column;
    ++i;
  }
  if (!same) {
    std::fprintf(stderr, "top-level items differ from the tree's\n");
    std::abort();
  }
  const std::string form = parsed.toString();
  (void)parsed.dump();
  if (form.empty() || !reparses(parsed.root())) return 0;
  const tree again(form, '(', ')', ',');
  if (again.root().childCount() != 1 || again.root().child(0)->toString() != form) {
    std::fprintf(stderr, "unstable bracket form: %s\n", form.c_str());
    std::abort();
  }
  return 0;
}

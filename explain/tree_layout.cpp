#include "explain/tree_layout.h"

#include <algorithm>
#include <cassert>
#include <limits>

treeLayout layOut(const std::vector<std::optional<std::size_t>>& parents) {
  const std::size_t n = parents.size();
  treeLayout l;
  l.x.assign(n, 0);
  l.level.assign(n, 0);
  std::vector<bool> hasChildren(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (!parents[i]) continue;
    assert(*parents[i] < i);
    hasChildren[*parents[i]] = true;
    l.level[i] = l.level[*parents[i]] + 1;
    l.deepest = std::max(l.deepest, l.level[i]);
  }
  std::size_t slots = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!hasChildren[i]) l.x[i] = static_cast<double>(slots++);
  l.slots = std::max<std::size_t>(slots, 1);
  // Children come after their parent, so a backward pass has placed every
  // child of a box before the box itself.
  std::vector<double> low(n, std::numeric_limits<double>::infinity());
  std::vector<double> high(n, -std::numeric_limits<double>::infinity());
  for (std::size_t i = n; i-- > 0;) {
    if (hasChildren[i]) l.x[i] = (low[i] + high[i]) / 2;
    if (!parents[i]) continue;
    low[*parents[i]] = std::min(low[*parents[i]], l.x[i]);
    high[*parents[i]] = std::max(high[*parents[i]], l.x[i]);
  }
  return l;
}

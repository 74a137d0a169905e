/*
 * Works out, from one recorded evaluation, which drawn node failed and what state each node was
 * left in. The constructor walks the outline once, settles the failed node, collects its ancestors
 * and picks the shown levels. stateOf() then only compares a node with those results and with the
 * recorder's steps, so it can be asked in any order.
 */
#include "explain/explanation.h"

#include <algorithm>

explanation::explanation(const node& expression, const recorder& record, const failure* failed,
                         const node* failedAt)
    : top(expression), steps(record), cause(failed) {
  std::unordered_set<const node*> drawn;
  std::size_t deepest = 0;
  outline::walk(top, [&](const drawnNode& d) {
    deepest = std::max(deepest, d.depth);
    if (cause != nullptr) drawn.insert(d.at);
  });
  if (cause != nullptr) {
    // An item drawn on its operator's line, such as a column of project or
    // an operand of a comparison, fails on that line.
    failing = failedAt;
    while (failing != nullptr && !drawn.contains(failing)) failing = failing->getParent();
    // Reached when the error names no node, or when the climb ran out of parents without meeting a
    // drawn one.
    if (failing == nullptr)
      failing = record.innermostOpen() != nullptr ? record.innermostOpen() : &top;
  }
  // Counts the ancestors up to and including the top, which is the node's drawn depth: two levels
  // below the top gives 2, the top itself 0. Stopping at the top's parent keeps nodes outside the
  // expression out of the set.
  std::size_t failingDepth = 0;
  if (failing != nullptr)
    for (const node* n = failing->getParent(); n != nullptr && n != top.getParent();
         n = n->getParent()) {
      above.insert(n);
      ++failingDepth;
    }
  depths.emplace(deepest, failing != nullptr ? std::optional(failingDepth) : std::nullopt);
}

explanation::state explanation::stateOf(const drawnNode& d) const {
  // Must come first: a failed operator may have begun and a failed condition may have been tested
  // for earlier rows, which the tests below would report as unfinished or held.
  if (d.at == failing) return state::failed;
  if (d.kind == role::ignored) return state::ignored;
  const step* s = steps.find(*d.at);
  if (d.kind == role::relation) {
    if (s != nullptr && s->ended) return state::yielded;
    return s != nullptr && s->begun ? state::unfinished : state::unevaluated;
  }
  // One tested row is enough, even above the failed node; aboveFailure() tells such a condition
  // apart.
  if (s != nullptr && s->tested > 0) return state::held;
  return aboveFailure(d) ? state::unfinished : state::unevaluated;
}

const char* explanation::kindName(role r) {
  switch (r) {
    case role::relation:
      return "relation";
    case role::condition:
      return "condition";
    case role::part:
    case role::ignored:
      break;
  }
  // Parts get no line of their own in the outline, so for a drawn node this word means ignored.
  return "ignored";
}

const char* explanation::stateName(state s) {
  switch (s) {
    case state::yielded:
      return "yielded";
    case state::held:
      return "held";
    case state::failed:
      return "failed";
    case state::unfinished:
      return "unfinished";
    case state::unevaluated:
      return "unevaluated";
    case state::ignored:
      return "ignored";
  }
  return "";
}

#include "explain/explanation.h"

#include <algorithm>

bool explanation::covers(const drawnNode& d, std::size_t column) {
  if (d.at->column == column) return true;
  std::size_t index = 0;
  for (const node& c : d.at->children()) {
    if (outline::childRole(*d.at, d.kind, index++) != role::part) continue;
    if (c.column == column) return true;
    // The column names of rename's new name are on its line too.
    for (const node& name : c.children())
      if (name.column == column) return true;
  }
  return false;
}

explanation::explanation(const node& expression, const recorder& record, const failure* failed)
    : top(expression), steps(record), cause(failed) {
  // The error names the node it is about by its column, among the nodes
  // that the innermost unfinished operator was evaluating: itself, an
  // operand it had not begun, or one of its conditions. Without a column,
  // or with none matching, the operator itself failed.
  const node* scope = record.innermostOpen();
  std::size_t deepest = 0;
  std::size_t failingDepth = 0;
  std::optional<std::size_t> scopeDepth;
  if (scope == nullptr) scopeDepth = 0;
  outline::walk(top, [&](const drawnNode& d) {
    deepest = std::max(deepest, d.depth);
    if (cause == nullptr || failing != nullptr) return;
    if (d.at == scope) scopeDepth = d.depth;
    if (!scopeDepth) return;
    if (d.depth <= *scopeDepth && d.at != scope && scope != nullptr) {
      scopeDepth.reset();
      scope = nullptr;
      return;
    }
    if (cause->column != 0 && covers(d, cause->column)) {
      failing = d.at;
      failingDepth = d.depth;
    }
  });
  if (cause != nullptr && failing == nullptr) {
    failing = record.innermostOpen() != nullptr ? record.innermostOpen() : &top;
    for (const node* n = failing; n != &top; n = n->getParent()) ++failingDepth;
  }
  if (failing != nullptr)
    for (const node* n = failing->getParent(); n != nullptr && n != top.getParent();
         n = n->getParent())
      above.insert(n);
  depths.emplace(deepest, failing != nullptr ? std::optional(failingDepth) : std::nullopt);
}

explanation::state explanation::stateOf(const drawnNode& d) const {
  if (d.at == failing) return state::failed;
  if (d.kind == role::ignored) return state::ignored;
  const step* s = steps.find(*d.at);
  if (d.kind == role::relation) {
    if (s != nullptr && s->ended) return state::yielded;
    return s != nullptr && s->begun ? state::unfinished : state::unevaluated;
  }
  if (s != nullptr && s->tested > 0) return state::held;
  return aboveFailure(d) ? state::unfinished : state::unevaluated;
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

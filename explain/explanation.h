#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "explain/levels.h"
#include "explain/outline.h"
#include "explain/recorder.h"
#include "relalg/failure.h"
#include "relalg/node.h"

// One evaluated query read for drawing: its tree, what the recorder kept,
// how the evaluation ended, and so which node failed, what state each node
// was left in and which levels a drawing shows. The drawings, as text and
// as a page, both read it.
class explanation {
 public:
  // The state a drawn node was left in.
  enum class state {
    yielded,      // an operator or table that gave its table
    held,         // a condition evaluated for some rows
    failed,       // the node the error is about
    unfinished,   // began and did not end: an ancestor of the failed node
    unevaluated,  // never reached
    ignored,      // an operand beyond the ones its operator reads
  };

  // `expression` is the query's first top-level item and `record` watched
  // its evaluation; both must outlive this. `failed` is the error that
  // ended the evaluation, nullptr when it completed, and `failedAt` the node
  // of the item it names, nullptr when it names none: then the innermost
  // operator that was being evaluated failed.
  explanation(const node& expression, const recorder& record, const failure* failed,
              const node* failedAt);

  // Calls visit.shown(d, lastAt) for each drawn node on a shown level and
  // visit.hidden(d, lastAt) for each on an elided one, in preorder, where
  // lastAt[k] tells, for k from 1 to d.depth, whether the node's ancestor
  // at depth k, or the node itself at d.depth, is a last child.
  template <class visitor>
  void walk(visitor&& visit) const;

  state stateOf(const drawnNode& d) const;
  // The state's word, as the page's classes and data name it.
  static const char* stateName(state s);
  // The word for a drawn node's role: relation, condition or ignored.
  static const char* kindName(role r);
  // Whether `d` is an ancestor of the failed node; such a condition may
  // have held for rows before the error.
  bool aboveFailure(const drawnNode& d) const { return above.contains(d.at); }

  const recorder& record() const { return steps; }
  const levels& shownLevels() const { return *depths; }

 private:
  const node& top;
  const recorder& steps;
  const failure* cause;
  const node* failing = nullptr;
  std::unordered_set<const node*> above;
  std::optional<levels> depths;
};

template <class visitor>
void explanation::walk(visitor&& visit) const {
  std::vector<bool> lastAt;
  outline::walk(top, [&](const drawnNode& d) {
    lastAt.resize(d.depth + 1);
    lastAt[d.depth] = d.last;
    if (depths->shown(d.depth))
      visit.shown(d, lastAt);
    else
      visit.hidden(d, lastAt);
  });
}

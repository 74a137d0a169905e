#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "explain/explanation.h"
#include "explain/sample.h"
#include "relalg/catalog.h"
#include "relalg/core.h"
#include "relalg/node.h"
#include "relalg/schema.h"

// A table as a report shows it: its name and header line, its columns, how
// many rows it has, and the text of its first rows.
struct reportTable {
  std::string name;
  // The header line as the output file writes it: "emp(id int, ...)".
  std::string heading;
  schema columns;
  std::uint64_t rows = 0;
  // The first rows, as many as the report keeps; owned by the recorder or
  // the report.
  const rowSample* sample = nullptr;
  // How many rows of `sample` the report shows: no more than it keeps.
  std::size_t shown = 0;
};

// How many of a table's `rows` rows a report shows: no more than it may
// show (`most`) and than it keeps (`kept`).
inline std::size_t shownOf(std::size_t most, std::size_t kept, std::uint64_t rows) {
  const std::size_t fewer = std::min(most, kept);
  return rows < fewer ? static_cast<std::size_t>(rows) : fewer;
}

// One drawn node of the query and what evaluating it gave, or a run of
// nodes on levels that a drawing of a deep query elides.
struct reportStep {
  std::string label;
  role kind = role::ignored;
  explanation::state state = explanation::state::unevaluated;
  // 0 for the expression; the index of the step above, none for the first.
  std::size_t depth = 0;
  std::optional<std::size_t> parent;
  // Whether no sibling step follows it, and whether steps lie below it.
  bool last = true;
  bool hasChildren = false;
  // A run of elided nodes, consecutive in preorder: how many, and the
  // 1-based levels they lie on. `depth` is that of its first node.
  bool elided = false;
  std::size_t nodes = 0;
  std::size_t from = 0;
  std::size_t to = 0;
  // Where its word stands in the query line: the 1-based byte and the
  // length in bytes.
  std::size_t column = 0;
  std::size_t length = 0;
  // The node a shown step stands for; none for a run of elided nodes.
  const node* at = nullptr;
  // A step that gave a table: the table.
  std::optional<reportTable> table;
  // A condition: for how many rows it was evaluated and for how many it
  // held, and whether that was on the way to the error below it.
  std::uint64_t tested = 0;
  std::uint64_t held = 0;
  bool beforeError = false;
};

// What one run of a query did, read from its explanation: the query line,
// every drawn node on a shown level in preorder, each run of the others as
// one step, the loaded tables, the result, the warnings and the error.
// Every renderer draws from it; since deep levels are elided, its size is
// bounded by the query's breadth, not its depth. It borrows the recorder's
// samples and the problems, which must outlive it.
struct runReport {
  // `e` is null when the input failed to load: the report then has no steps.
  // Each table shows its first `rows` rows (recorder::allRows for all); the
  // loaded tables are listed when `loaded` is given.
  runReport(const explanation* e, const catalog* loaded, std::size_t rows, std::string queryLine,
            const std::vector<relalg::problem>& told, const relalg::problem* error);

  std::string query;
  std::vector<reportStep> steps;
  // The shown depths, as levels::ranges() gives them.
  std::vector<std::pair<std::size_t, std::size_t>> shownLevels;
  std::vector<reportTable> tables;
  // The step whose table is the result; none when the query failed.
  std::optional<std::size_t> result;
  std::optional<std::size_t> failedStep;
  const std::vector<relalg::problem>& warnings;
  const relalg::problem* failure;

 private:
  // The samples of the loaded tables; a deque, so that they stay put.
  std::deque<rowSample> tableSamples;
};

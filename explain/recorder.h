#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "explain/sample.h"
#include "relalg/node.h"
#include "relalg/observer.h"
#include "relalg/relation.h"
#include "relalg/schema.h"
#include "relalg/tree.h"

// A table's name and columns, as a step's result had them.
struct heading {
  std::string name;
  schema columns;
  // The header line as the output file writes it: "name(id int, ...)".
  std::string line;
};

// What the evaluation gave at one node of the query.
struct step {
  // Operator and table nodes: whether the node began and ended, and what
  // it yielded then.
  bool begun = false;
  bool ended = false;
  std::uint64_t rows = 0;
  std::size_t heading = 0;  // index into recorder::headings()
  rowSample sample;
  // Condition nodes: for how many rows the node was evaluated, and for how
  // many of them it held.
  std::uint64_t tested = 0;
  std::uint64_t held = 0;
};

// Watches one evaluation of `query` and keeps, per node, what it yielded:
// counts, the heading and the text of the first rows, never the views the
// evaluation shows it, so that the memory an evaluation needs stays what
// relalg needs plus the kept text. Headings repeat along a query, so each
// distinct one is kept once.
class recorder : public observer {
 public:
  static constexpr std::size_t allRows = std::numeric_limits<std::size_t>::max();

  // `query` must outlive the recorder, and every node the evaluation shows
  // must be one of its nodes. Each result keeps the text of its first
  // `keptRows` rows.
  recorder(const tree& query, std::size_t keptRows);

  void begin(const node& n) override;
  void end(const node& n, const view& ended) override;
  void tested(const node& n, std::uint64_t rows, std::uint64_t held) override;
  std::size_t rowsRead() const override { return kept; }
  void counted(const node& n, const view& first, std::uint64_t rows) override;

  // What was recorded for `n`, nullptr when the evaluation never reached it.
  const step* find(const node& n) const;
  // The node that began last and has not ended, nullptr when none has: after
  // an error, the innermost operator that was being evaluated.
  const node* innermostOpen() const { return open.empty() ? nullptr : open.back(); }
  const std::vector<heading>& headings() const { return headings_; }

 private:
  std::size_t indexOf(const node& n) const;
  step& stepOf(const node& n);
  std::size_t headingOf(relalg::relation result);
  void record(const node& n, relalg::relation result, std::uint64_t rows);

  const node& root;
  std::size_t kept;
  // Per node of the tree, by its place in the tree's array of nodes, the
  // index of its step plus one; 0 for a node not reached. Four bytes per
  // node beside the tree's 48, and a lookup per tested row that needs no
  // hashing.
  std::vector<std::uint32_t> slots;
  std::vector<step> steps;
  std::vector<const node*> open;
  std::vector<heading> headings_;
  std::unordered_map<std::string, std::size_t> headingIndex;
};

// The heading as a drawing shows it: the header line with the name and each
// column's words cut as messages cut them, and a long list of columns cut
// after its first few.
std::string shownHeading(const heading& h);

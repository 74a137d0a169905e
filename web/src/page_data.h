#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "driver/run.h"
#include "explain/recorder.h"
#include "parser/observer.h"

// What the playground page shows of a run besides the output file and the
// messages, as JSON: every loaded table, and every step of the evaluation
// (each operator and table node with what it yielded, each condition with
// how often it held), tables with their heading, number of rows and first
// rows. relalg-explain's recorder watches the evaluation and its
// explanation decides each step's state, so the page and relalg-explain
// tell the same story of a run; only that text is kept, never a table.
class pageData : public runWatch {
 public:
  // Each table keeps the text of its first `shownRows` rows.
  explicit pageData(std::size_t shownRows) : rows(shownRows) {}

  observer* evaluating(const tree& query, const catalog& tables) override;
  void evaluated(const failure* failed) override;

  // After evaluated(), and empty lists before:
  // {"tables": [TABLE...], "steps": [STEP...], "result": the index of the
  // step of the result or -1, "error": null or {"message"}}. A TABLE has
  // "name", "heading" (the header line), "columns", "rows", "sample" (rows
  // of values) and "more" (the rows not in the sample). The steps are the
  // nodes the evaluation reached, and the one it failed at, in preorder,
  // each with "label", "kind" (relation or condition), "state" (yielded,
  // held, failed or unfinished), "depth" and "parent" (an index, -1 for
  // the first), a yielded step with the members of a TABLE, a condition
  // with "tested" and "held".
  std::string json() const;

 private:
  std::size_t rows;
  const node* expression = nullptr;
  std::optional<recorder> record;
  std::string tables = "[]";
  std::string text;
};

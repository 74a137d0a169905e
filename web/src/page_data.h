#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/run.h"
#include "parser/observer.h"
#include "table/table.h"

// What the playground page shows of a run besides the output file and the
// messages, as JSON: every loaded table, and every step of the evaluation
// (each operator and table node with what it yielded, each condition with
// how often it held), tables with their heading, number of rows and first
// rows. It watches the run and keeps only that text, never a table.
class pageData : public runWatch, public observer {
 public:
  // Each table keeps the text of its first `shownRows` rows.
  explicit pageData(std::size_t shownRows) : rows(shownRows) {}

  observer* evaluating(const tree& query, const catalog& tables) override;
  void evaluated(const failure* failed) override;
  void begin(const node& n) override;
  void end(const node& n, const view& result) override;
  void tested(const node& n, bool held) override;

  // After evaluated(), and empty lists before:
  // {"tables": [TABLE...], "steps": [STEP...], "result": the index of the
  // step of the result or -1, "error": null or {"message"}}. A TABLE has
  // "name", "heading" (the header line), "columns", "rows", "sample" (rows
  // of values) and "more" (the rows not in the sample). The steps are in
  // preorder, each with "label", "kind" (relation or condition), "state"
  // (yielded, held, failed or unfinished), "depth" and "parent" (an index,
  // -1 for the first), a yielded step with the members of a TABLE, a
  // condition with "tested" and "held".
  std::string json() const;

 private:
  struct step {
    const node* at;
    bool condition;
    bool ended = false;
    std::size_t tested = 0;
    std::size_t held = 0;
    std::string table;
  };

  step& stepOf(const node& n, bool condition);
  std::string stepsJson() const;

  std::size_t rows;
  const node* expression = nullptr;
  std::string tables = "[]";
  std::vector<step> steps;
  std::unordered_map<const node*, std::size_t> index;
  std::vector<std::size_t> open;
  std::string text;
};

// The members of a TABLE of pageData::json() for `t`, with its first `rows`
// rows, without the braces around them.
std::string tableMembers(const table& t, std::size_t rows);

#pragma once

#include <cstddef>
#include <string>

#include "driver/run.h"
#include "parser/observer.h"
#include "table/table.h"

// What the playground page shows of a run besides the output file and the
// messages: every loaded table and the query's result, each with its
// heading, its number of rows and its first rows, as JSON. It watches the
// run and keeps only that text, never a table.
class pageData : public runWatch, public observer {
 public:
  // Each table keeps the text of its first `shownRows` rows.
  explicit pageData(std::size_t shownRows) : rows(shownRows) {}

  observer* evaluating(const tree& query, const catalog& tables) override;
  void evaluated(const failure* failed) override;
  void begin(const node& n) override;
  void end(const node& n, const view& result) override;
  void tested(const node& n, bool held) override;

  // {"tables": [...], "steps": [...], "result": the step of the result or
  // -1}; each table or step that yielded one has "name",
  // "heading" (the header line), "columns", "rows", "sample" (rows of
  // values) and "more" (the rows not in the sample).
  std::string json() const;

 private:
  std::size_t rows;
  const node* expression = nullptr;
  std::string tables = "[]";
  std::string result;
};

// `t` as pageData::json() lists a table, with its first `rows` rows.
std::string tableJson(const table& t, std::size_t rows);

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "check/engine.h"
#include "check/grade_options.h"
#include "check/grades.h"
#include "relalg/catalog.h"
#include "relalg/core.h"
#include "relalg/relation.h"
#include "relalg/tree.h"

// The table files a class is graded on, and what a query gives on one.

// One table file, loaded once for the whole grading as relalg-check's
// database: every submission is evaluated on its catalog directly, and the
// counterexample search cuts it.
struct tableFile {
  std::string path;
  bool hidden = false;
  // What feedback calls it: the path, or "hidden tables N" for a hidden
  // file, whose path may tell too much.
  std::string label;
  // What students are told a hidden file of a set tests: its line 1.
  std::string description;
  // The table blocks to load instead of the file at `path`, for tables
  // written in an exercise set; `path` then names them in messages.
  std::optional<std::string> contents;
  database db;

  const catalog& tables() const { return db.wholeCatalog(); }

  // Loads `path`, its warnings and messages going to `err`. Returns 0, or
  // relalg's status for the failure.
  int load(std::ostream& err);
};

// A query line parsed once, evaluated on every table file and compared as
// relalg-check compares queries.
struct gradedQuery {
  gradedQuery(std::string queryLine, std::string queryFile);
  query checked;
  const std::string& line() const { return checked.line(); }
  const std::string& file() const { return checked.file(); }
  const relalg::query& read() const { return checked.core(); }
  const ::tree& parsed() const { return read().parsed(); }
  // The query's expression, nullptr when the line holds none.
  const node* expression() const { return read().expression(); }
};

// What a query gives on one table file.
struct result {
  enum class kind { rows, failed, stopped };
  kind what = kind::rows;
  relalg::ownedView rows;
  // The rows' relation; what == kind::rows.
  relalg::relation relation() const { return relalg::relation(*rows); }
  // relalg's message against the query's file, with its excerpt, for a
  // failure; the limit reached for a stop.
  std::string message;
  std::optional<inputProblem> error;
};

// Evaluates `q` on `on`, within `until` and `memoryBytes` (limitWatch).
// `q` must hold an expression. With `prints`, also gives there the steps'
// prints as stepsOn() on all of `on`'s rows gives them, when `q` gives
// rows.
result evaluateOn(const gradedQuery& q, const tableFile& on,
                  std::chrono::steady_clock::time_point until, std::size_t memoryBytes,
                  std::vector<stepOutcome>* prints = nullptr);

// relalg's message for the error `e` of `q`, against q's file.
std::string messageOf(const gradedQuery& q, const inputProblem& e);

// The error `e` of `from` moved to the same item of `to`, a query of the
// same tree written with other blanks: the item's column in `to`'s line.
inputProblem movedTo(const inputProblem& e, const gradedQuery& from, const gradedQuery& to);

// The column in `to` of the item at `column` of `from`, two lines of the
// same tree written with other blanks.
std::size_t columnMoved(std::size_t column, const ::tree& from, const ::tree& to);

// The length of the item at the 1-based `column` of `line`: its word, and
// its operands' brackets through the one that closes them.
std::size_t itemLength(std::string_view line, std::size_t column);

// Counts of the rows that one of two results of the same columns lacks,
// and the value texts of the first such row.
struct rowDifference {
  std::size_t onlyYours = 0;
  std::size_t onlyReference = 0;
  std::vector<std::string> witness;
};
rowDifference differenceOf(relalg::relation yours, relalg::relation reference);

// relalg's warnings about `q` that do not depend on rows (relalg::
// queryWarnings), against q's file, as relalg writes them; empty when there
// are none. `tables` tells which names are tables. Each is added to
// `remarks`, when given, at its place.
std::string warningsAbout(const gradedQuery& q, const catalog& tables,
                          std::vector<codeRemark>* remarks = nullptr);

// relalg's warnings about the query line of q's file that loading the
// file finds, as relalg writes them: a bracket left open, with the hint to
// write the whole query on line 1 when the lines after it go on with it.
// The rest of the file is read only when line 1 leaves a bracket open.
// Each is added to `remarks` at its place.
std::string lineWarnings(const gradedQuery& q, std::vector<codeRemark>& remarks);

// relalg's message for a file whose line 1 holds no query, with the hint
// that the lines after it give.
std::string emptyQueryMessage(const std::string& path);

// Whether two results hold the same column types and the same rows.
bool sameResult(relalg::relation a, relalg::relation b);

// A digest of a result's column types and rows, which grading keeps in place
// of the rows: equal results give equal digests, and two different ones the
// same digest with a chance of about one in 2^128.
struct resultDigest {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  bool operator==(const resultDigest&) const = default;
};
resultDigest digestOf(relalg::relation v);

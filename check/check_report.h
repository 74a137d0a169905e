#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/engine.h"
#include "check/fault.h"
#include "check/repair.h"

// What one run of relalg-check found, as data: made once by the check, and
// written as the report of text or as JSON (--json, docs/check-json.md).

// Each query's run as relalg-explain --json reports it (JSON texts), for
// --explain with --json.
struct runReports {
  std::string yours;
  std::string reference;
};

// A set of rows on which the two queries differ.
struct counterexampleReport {
  enum class source {
    givenTables,    // cut down from the given tables, on which the queries differ
    someGivenRows,  // a few of the given rows, though all of them agree
    generated,      // a generated database
    proof,          // a database that the proof of equivalence built
  };
  source from = source::givenTables;
  // Which side has the rows the other lacks, when the counterexample was
  // chosen to show the difference the way the given tables show it: on
  // them only one query has rows the other lacks, and the fewest rows
  // that differ at all differ the other way.
  enum class side { either, yours, reference };
  side alone = side::either;
  // Then the size of that smaller set, which differs the other way.
  std::size_t otherWay = 0;
  std::size_t rows = 0;
  // Whether no set of fewer rows differs; for a search among databases of
  // at most `rowsPerTable` rows per table, with `withinLimit` when the
  // claim holds only up to that many per table.
  bool smallest = false;
  bool withinLimit = false;
  // For a generated one: the databases tried until it was found.
  std::size_t tried = 0;
  // Its tables, every one of the input in order, each with its rows' value
  // texts, and the same as an input of relalg.
  struct table {
    std::string name;
    std::string header;
    std::vector<std::vector<std::string>> rows;
  };
  std::vector<table> tables;
  std::string input;
  // What each query gives on it, every row.
  outcome yours;
  outcome reference;
  // The trees of --explain, when it was given.
  bool explained = false;
  std::string yoursDrawing;
  std::string referenceDrawing;
  // Both runs on it, for --explain with --json.
  std::optional<runReports> runs;
  // The step of the answer that goes wrong on it, when --hints asks, and
  // with --hints repair whether repairs were looked for and those found.
  std::optional<fault> wrongStep;
  bool repairsSought = false;
  std::vector<repair> repairs;
  // Where --write wrote it, empty when it was not written.
  std::string writtenTo;
};

// A search that found no difference.
struct searchReport {
  std::size_t tried = 0;
  // Whether every database of up to the rows per table was tried.
  bool complete = false;
};

// The values that the generated databases were made of, per table and
// column.
struct valuesReport {
  struct column {
    std::string name;
    std::vector<std::string> values;
  };
  std::string table;
  std::vector<column> columns;
};

struct checkReport {
  enum class finding {
    otherColumns,  // the results' columns differ
    differs,       // a counterexample was found
    noDifference,  // nothing tried tells the two queries apart
    equivalent,    // proved to give the same rows on every database
  };
  finding what = finding::noDifference;
  // --names, --rows.
  bool names = false;
  std::size_t rowsPerTable = 0;
  // Both queries on all the given tables, with the first rows of each side
  // of their difference.
  contrast given;
  std::optional<counterexampleReport> example;
  // For noDifference: what was tried, and the values of the generated
  // databases.
  searchReport givenSets;
  searchReport generated;
  std::vector<valuesReport> values;
  // For equivalent: how many orderings of the queries' values the proof
  // evaluated.
  std::size_t orderings = 0;
  // For --hints repair, when the results' columns differ: whether repairs
  // were looked for, and those found, the best first.
  bool repairsSought = false;
  std::vector<repair> repairs;
  // The answer's line and file, which the fault and the repairs point
  // into.
  std::string line;
  std::string file;
  // --explain with --json, when the results' columns differ: both runs on
  // the given tables.
  std::optional<runReports> givenRuns;
};

// The report as relalg-check writes it on standard output.
void writeReportText(std::ostream& out, const checkReport& r);
// The report as one JSON object, versioned by its first member.
void writeReportJson(std::ostream& out, const checkReport& r);

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What grading found, for every format to write. Nothing here holds a
// hidden table's rows: the grading leaves them out before they get here.

enum class verdict { correct, wrong, failed, notGradable, ruleBroken };

// "correct", "wrong", "failed", "not gradable", "rule broken".
const char* verdictName(verdict v);

// A set of rows on which a submission and the reference differ.
struct counterexample {
  std::size_t rows = 0;
  // Whether no set of fewer rows differs.
  bool smallest = false;
  // Whether it was made up rather than taken from a table file.
  bool generated = false;
  // The rows as a relalg input, the submission's query on line 1, and what
  // each query gives on them; all three empty for a hidden table file.
  std::string input;
  std::string yours;
  std::string reference;
  // The step of the submission that goes wrong on them, and the checked
  // repair when asked for, as relalg writes a message; empty for a hidden
  // table file or when --hints says none.
  std::string fault;
  // The repair's edits in words ("change GT to GTE"), for the class
  // report to name the mistake; empty when there is none.
  std::string mistake;
};

// How a submission did on one table file, or on the generated search.
struct tableGrade {
  enum class kind { passed, differs, otherColumns, failed, stopped, untried };
  std::string label;
  bool hidden = false;
  kind what = kind::untried;
  double score = 0;
  // Both headers for otherColumns, relalg's message for failed, the limit
  // for stopped, what the search tried when it found nothing.
  std::string detail;
  std::size_t onlyYours = 0;
  std::size_t onlyReference = 0;
  std::optional<counterexample> example;
};

struct submissionGrade {
  std::string file;
  std::string query;
  verdict what = verdict::notGradable;
  double score = 0;
  double maxScore = 0;
  // One line saying why.
  std::string reason;
  // relalg's warnings about the query line, as relalg writes them.
  std::string warnings;
  // Per table file in the order given, then the search when asked for.
  std::vector<tableGrade> tables;
  // The group of submissions that compute the same; none for those not
  // evaluated.
  std::optional<std::size_t> group;
};

// Submissions that give the same on every table file.
struct resultGroup {
  std::vector<std::size_t> members;
  verdict what = verdict::correct;
};

struct classGrades {
  std::vector<std::string> references;
  std::vector<submissionGrade> submissions;
  std::vector<resultGroup> groups;
  double maxScore = 0;
};

// A score as the formats write it: rounded to four decimals, in its
// shortest decimal form, 1 not 1.0.
std::string scoreText(double score);

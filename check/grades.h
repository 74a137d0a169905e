#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What grading found, for every format to write. A hidden table file's
// counterexample holds its rows for the teacher's formats (the class report
// and json); every format a student reads leaves them out.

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
  // each query gives on them; only the teacher sees them for a hidden table
  // file.
  std::string input;
  std::string yours;
  std::string reference;
  // The step of the submission that goes wrong on them, and the checked
  // repair when asked for, as relalg writes a message; empty when --hints
  // says none, and for a hidden table file, whose fault and repair only
  // the teacher sees, in resultGroup::faults.
  std::string fault;
  // The repair's edits in words ("change GT to GTE"), for the class
  // report to name the mistake; empty when there is none.
  std::string mistake;
};

// How a submission did on one table file, or on the generated search.
struct tableGrade {
  enum class kind { passed, differs, otherColumns, failed, stopped, untried };
  std::string label;
  // What students are told the file tests, when the set says; empty
  // otherwise.
  std::string description;
  bool hidden = false;
  kind what = kind::untried;
  double score = 0;
  double maxScore = 0;
  // Whether the score is --partial's share, for an answer one checked
  // repair away from an accepted query.
  bool partial = false;
  // Both headers for otherColumns, relalg's message for failed, the limit
  // for stopped, what the search tried when it found nothing.
  std::string detail;
  std::size_t onlyYours = 0;
  std::size_t onlyReference = 0;
  std::optional<counterexample> example;
};

// A remark of relalg's about the query line at its place, for a platform
// that shows remarks beside the code: an error or a warning, in one line.
struct codeRemark {
  std::size_t line = 1;
  // 1-based; 0 for the line as a whole.
  std::size_t column = 0;
  std::string text;
  bool error = false;
};

struct submissionGrade {
  std::string file;
  std::string query;
  verdict what = verdict::notGradable;
  double score = 0;
  double maxScore = 0;
  // One line saying why.
  std::string reason;
  // relalg's warnings about the query line, as relalg writes them, and
  // the hint for a query not written as relalg reads one.
  std::string warnings;
  // relalg's errors and warnings at their places.
  std::vector<codeRemark> remarks;
  // For --partial's credit, the accepted query that one checked repair
  // makes of it.
  std::string repaired;
  // Per table file in the order given, then the search when asked for.
  std::vector<tableGrade> tables;
  // The group of submissions that compute the same; none for those not
  // evaluated.
  std::optional<std::size_t> group;
};

// Submissions that give the same on every table file, or that fail with
// the same words of an error.
struct resultGroup {
  std::vector<std::size_t> members;
  verdict what = verdict::correct;
  // The member the class report shows: the shortest query.
  std::size_t example = 0;
  // For the teacher, per table file: the example's fault and checked
  // repair on its counterexample there, hidden files too, as relalg writes
  // them; empty where there is none.
  std::vector<std::string> faults;
  // The first repair's edits in words, which name the group's mistake, or
  // else the first fault's words, or for a failing group its error's
  // words; empty when there is none of them.
  std::string mistake;
};

struct classGrades {
  std::vector<std::string> references;
  std::vector<submissionGrade> submissions;
  std::vector<resultGroup> groups;
  double maxScore = 0;
};

// A test's name: its label, and the description students are told.
std::string testName(const tableGrade& t);

// A score as the formats write it: rounded to four decimals, in its
// shortest decimal form, 1 not 1.0.
std::string scoreText(double score);

// One task of an exercise set, graded for the whole class.
struct taskGrades {
  std::string title;
  // The name of its file in each submission's folder.
  std::string file;
  // Its tests' names and what each is worth, for a submission that was
  // not evaluated.
  std::vector<std::string> tests;
  double points = 1;
  classGrades grades;
};

// What grading an exercise set found: each task's grades, the submissions
// in the order of `folders`.
struct setGrades {
  std::string title;
  std::vector<std::string> folders;
  std::vector<taskGrades> tasks;
};

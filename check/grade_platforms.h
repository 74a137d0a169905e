#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "check/grade_options.h"
#include "check/grades.h"

// The results file that a platform's grader reads for one submission:
// Gradescope's results.json, PrairieLearn's external grader's
// results.json, the JSON that a CodeRunner combinator template grader
// prints, and Dodona's partial judge output (docs/grading.md). Each is
// written from one shape, so that every platform tells a submission the
// same: its tests, their scores and the feedback a student may read, and,
// only where the platform keeps it from students, the teacher's.

// One test: a table file of one task, or the search.
struct platformTest {
  enum class status { correct, wrong, runtimeError, timeLimit, memoryLimit, notGradable };
  std::string name;
  double score = 0;
  double maxScore = 0;
  status what = status::wrong;
  // What a student may read of it.
  std::string output;
  // What the teacher reads besides: a hidden file's counterexample with its
  // rows; empty when there is nothing more.
  std::string staff;
  // For a visible file's difference, what each query gives on the
  // counterexample.
  std::string expected;
  std::string generated;
  // The task it belongs to, for a platform that shows each in a tab of its
  // own; empty for a submission of one task.
  std::string tab;
};

struct platformResult {
  double score = 0;
  double maxScore = 0;
  // False when no task was gradable: the submission costs no attempt.
  bool gradable = true;
  // One line: the verdict and why.
  std::string message;
  // All the feedback a student may read.
  std::string output;
  std::vector<platformTest> tests;
  // relalg's remarks at their places in the query line, for one file.
  std::vector<codeRemark> remarks;
};

// A submission of one task.
platformResult platformOf(const submissionGrade& s);
// The `n`th submission to an exercise set, every task's tests in one.
platformResult platformOf(const setGrades& set, std::size_t n);

// Writes `r` in the platform's format; `format` must be a platform.
void writePlatform(std::ostream& out, gradeFormat format, const platformResult& r);

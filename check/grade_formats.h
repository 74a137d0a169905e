#pragma once

#include <ostream>

#include "check/grade_options.h"
#include "check/grades.h"

// The grades in each format of --format. text: a line per submission, then
// a summary. csv: file, verdict, score, reason. json: everything, in a
// versioned shape (docs/grading.md). gradescope and prairielearn: the
// results file of that platform for the one submission. report: the class
// report (class_report.h).
void writeGrades(std::ostream& out, gradeFormat format, const classGrades& grades);

// The version of the json format's shape; raised whenever a field changes
// meaning or goes away.
constexpr int gradesJsonVersion = 1;

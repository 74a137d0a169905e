#pragma once

#include <ostream>

#include "check/grade_options.h"
#include "check/grades.h"

// The grades in each format of --format. text: a line per submission, then
// a summary. csv: file, verdict, score, reason. json: everything, for the
// teacher, in a versioned shape (docs/grading.md). A platform's format:
// its results file for the first submission (grade_platforms.h). report:
// the class report (class_report.h).
void writeGrades(std::ostream& out, gradeFormat format, const classGrades& grades);
// The same for an exercise set's grades: per submission its tasks'.
void writeSetGrades(std::ostream& out, gradeFormat format, const setGrades& set);

// The version of the json format's shape; raised whenever a field changes
// meaning or goes away.
constexpr int gradesJsonVersion = 1;

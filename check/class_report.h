#pragma once

#include <ostream>

#include "check/grades.h"

// The class report: the submissions grouped by what they compute, the
// same result on every table file, so that a teacher sees at a glance how
// many made the same mistake. Wrong groups come first, the largest first,
// then the correct ones, then those that fail alike; each group with its
// count, its mistake, its shortest query and what separates it from the
// reference on every table file, hidden ones with their rows, the fault
// and the checked repair: the report is the teacher's. Then
// the submissions that were not evaluated, with their reasons.
void writeClassReport(std::ostream& out, const classGrades& grades);

#pragma once

#include <string>
#include <string_view>

#include "check/grades.h"

// The texts that tell a student how a submission did, shared by the
// formats. A hidden table file's feedback says that the query differs and
// how many rows the counterexample has; it has nothing else to say to a
// student. The teacher's feedback shows the hidden rows too.

// What one table file, or the search, says of the submission, in lines;
// for the teacher, `teacher`.
std::string tableFeedback(const tableGrade& t, bool teacher = false);

// Everything said of the submission to its student: its verdict line, then
// each table file's feedback.
std::string submissionFeedback(const submissionGrade& s);

// `bytes` with control bytes shown as \xNN, for a terminal or a CSV cell:
// a submission's text must not move a cursor or end a line.
std::string printable(std::string_view bytes);

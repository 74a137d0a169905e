#pragma once

#include <ostream>

#include "check/grade_options.h"

// Grades every task of the exercise set that `o.set` names for each of
// `o.submissions`, a folder that holds the tasks' files, on the set's
// tables; writes the grades as `o` says. Returns the exit status as
// gradeRun does, 2 with a message per problem for a set that cannot be
// used.
int gradeSet(const gradeOptions& o, std::ostream& out, std::ostream& err);

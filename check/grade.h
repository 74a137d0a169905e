#pragma once

#include <ostream>
#include <string>
#include <vector>

// One whole run of relalg-check --grade. `args` are the arguments after
// the program name, "--grade" among them; the grades go to `out`, or to
// the --results file, and messages to `err`. Returns the exit status: 0
// when every submission was graded and the grades written, 1 for a command
// line it cannot read or a file it cannot read or write, 2 for an error in
// a table file or in an accepted query on one, as relalg's statuses are.
// A submission's own failures are grades, never the run's status.
int gradeRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

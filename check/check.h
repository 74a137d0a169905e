#pragma once

#include <ostream>
#include <string>
#include <vector>

// One whole run of relalg-check. `args` are the arguments after the program
// name; the report goes to `out` and messages to `err`. Returns the exit
// status: 0 when the two queries agree on everything tried, 3 when they
// differ, 1 for a command line it cannot read or a file it cannot read or
// write, 2 for an error in the input or in either query on the given
// tables, as relalg's statuses are.
int checkRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

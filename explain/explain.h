#pragma once

#include <ostream>
#include <string>
#include <vector>

// One whole run of relalg-explain. `args` are the arguments after the
// program name; the drawing goes to `out` and messages, one line each, to
// `err`. Returns the exit status: 0 after a complete run, 1 for a command
// line it cannot read or a file it cannot read or write, 2 for an error in
// the input, as relalg's statuses are.
int explainRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

#pragma once

#include <string>
#include <vector>

// What the main of every program of the suite does around its work: a
// memory reserve first (memoryReserve), then the work, on a stack deep
// enough for every query within the nesting limit (onRunStack), with
// "relalg: out of memory" and status 2 for a lack of memory that the work
// does not report itself, such as one while the arguments are copied, and
// "relalg: internal error: ..." and status 2 for any other exception that
// the work lets escape, which would otherwise abort the process.

// Runs `work` with the command-line arguments after the program name and
// returns the status it returns, as main's result.
int programMain(int argc, char** argv, int (*work)(const std::vector<std::string>& args));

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
// returns the status it returns, as main's result. "--version" as the only
// argument prints "PROGRAM VERSION" (`program` and the suite's version) on
// standard output instead, status 0.
int programMain(int argc, char** argv, const char* program,
                int (*work)(const std::vector<std::string>& args));

// The suite's version, as --version prints it.
extern const char* const suiteVersion;

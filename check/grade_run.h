#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/grade_options.h"
#include "check/grader.h"

// The steps that grading one task and grading an exercise set share:
// loading the table files and the accepted queries, grading a submission
// whatever memory is left, and writing the results where --results says.

// A table file not yet loaded: `path` is what messages name, and feedback
// calls it `shown`, or "hidden tables N" for the `hidden`th hidden one.
std::unique_ptr<tableFile> tableFileAt(const std::string& path, const std::string& shown,
                                       std::size_t hidden);

// Loads every table file. Returns 0, or relalg's status for the first that
// does not load, its message written to `err`.
int loadTableFiles(const std::vector<std::unique_ptr<tableFile>>& files, std::ostream& err);

// An accepted query: the file whose first line it is, or the line itself
// with the name that messages give it.
struct acceptedSource {
  std::string name;
  std::optional<std::string> line;
};

// Reads and evaluates every accepted query on every table file. Returns 0,
// or the status for the first one that cannot be read or fails.
int loadAccepted(const std::vector<acceptedSource>& sources,
                 const std::vector<std::unique_ptr<tableFile>>& files,
                 std::vector<acceptedQuery>& accepted, std::ostream& err);

// `g.grade(path, index)`, or a failed grade when the machine's memory runs
// out on the way.
submissionGrade gradeOne(grader& g, const std::string& path, std::size_t index);

// The name of the file that --results DIR gets for each submission, its
// folder's or its file's name with ".json"; nothing when two would share
// one.
std::optional<std::vector<std::string>> resultNames(const std::vector<std::string>& submissions);

// Writes what `all` writes to standard output or to the --results file;
// with a platform's format and a --results folder, writes what `one`
// writes for each submission to a file of its own there. Returns 0, or 1
// with the message for a file or a folder that cannot be written.
int writeResults(const gradeOptions& o, const std::function<void(std::ostream&)>& all,
                 const std::function<void(std::ostream&, std::size_t)>& one, std::ostream& out,
                 std::ostream& err);

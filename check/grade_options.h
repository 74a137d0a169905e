#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the command line of relalg-check --grade asks for.

// How the grades are written.
enum class gradeFormat { text, csv, json, gradescope, prairielearn, coderunner, dodona, report };

// Whether `f` is a platform's results for one submission.
bool isPlatform(gradeFormat f);

// One table file that submissions are graded on.
struct tableFileOption {
  std::string path;
  // Whether feedback may show none of its rows.
  bool hidden = false;
};

struct gradeOptions {
  // The file whose first line is the reference query, then the files of
  // the other accepted queries (--also).
  std::vector<std::string> references;
  std::vector<std::string> submissions;
  // --tables and --hidden, in the order given.
  std::vector<tableFileOption> tables;
  std::vector<std::string> forbid;
  std::vector<std::string> require;
  bool search = false;
  bool help = false;
  gradeFormat format = gradeFormat::text;
  // --results: where the grades go, empty for standard output.
  std::string results;
  // --points: what each table file is worth.
  double points = 1;
  // --limit: the seconds one submission may take on all the table files.
  double limit = 5;
  // --memory: the MiB that the rows of one evaluation may take.
  std::size_t memory = 512;
  // --budget: the seconds one counterexample search may take.
  double budget = 0.5;
  // --rows: the most rows per table of a generated database.
  std::size_t rows = 3;
  // --hints: what feedback adds to a counterexample of a visible table
  // file: nothing, the step of the submission that goes wrong (the
  // default, so that feedback does not hand out the answer), or that and
  // a checked repair.
  enum class hintLevel { none, fault, repair };
  hintLevel hints = hintLevel::fault;
  // --partial: the share of a test's points that an answer one checked
  // repair away from an accepted query gets where it differs; 0 for none.
  double partial = 0;
  // --set: the exercise set whose tasks are graded, each SUBMISSION then a
  // folder of the tasks' files.
  std::string set;
};

// The one line written to standard error for a command line that cannot
// be read, and what --help prints.
extern const char* const gradeUsage;
extern const char* const gradeHelp;

// Whether `word` is an operator or condition word, which --forbid and
// --require may name.
bool isQueryWord(const std::string& word);

// Whether `args` ask for grading: "--grade" among the options, before any
// "--".
bool asksForGrading(const std::vector<std::string>& args);

// Reads `args`, the arguments after the program name, "--grade" among
// them. Returns nothing when they are not a valid command line: an unknown
// option, an option without its value, a number that does not read as one
// (or a --partial above 1), a --forbid or --require word that is no
// operator or condition word, no REFERENCE, no SUBMISSION, no table file,
// or a platform format with more than one SUBMISSION and no --results
// (unless --help is given). With --set there is no REFERENCE, and the
// options that the set says (--tables, --hidden, --also, --forbid,
// --require, --points) may not be given. "--" ends the options.
std::optional<gradeOptions> readGradeOptions(const std::vector<std::string>& args);

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the command line of relalg-check asks for.
struct checkOptions {
  std::string input;
  // The file whose first line is the reference query, or, when `expect`
  // is set, the reference query itself.
  std::string reference;
  bool expect = false;
  bool names = false;
  bool explain = false;
  // --json: the report as JSON instead of text.
  bool json = false;
  bool help = false;
  // --write: where the counterexample goes, empty for nowhere.
  std::string write;
  // --rows: the most rows per table of a generated database.
  std::size_t rows = 3;
  // --tree-rows: with --explain and --json, how many rows each step of a
  // query's run shows.
  std::size_t treeRows = 100;
  // --hints: what the report adds to a difference: nothing, the step of
  // the answer that goes wrong, or that and checked repairs.
  enum class hintLevel { none, fault, repair };
  hintLevel hints = hintLevel::repair;
  // --budget: how long the searches may take together, in seconds.
  double budget = 2;
};

// The one line relalg-check writes to standard error for a command line it
// cannot read.
extern const char* const checkUsage;
// What --help prints.
extern const char* const checkHelp;

// Reads `args`, the arguments after the program name. Returns nothing when
// they are not a valid command line: an unknown option, an option without
// its value, a count or a number of seconds that does not read as one, or
// other than INPUT and REFERENCE, or INPUT alone with --expect (unless
// --help is given). "--" ends the options.
std::optional<checkOptions> readCheckOptions(const std::vector<std::string>& args);

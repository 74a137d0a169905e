#pragma once

#include <filesystem>
#include <string>

// What relalg gives for an input, to compare relalg-sql and the engines
// with: its status and messages, and the rows of its result as it writes
// them into the output file, each line ended by a line feed, as the
// engines' shells print rows.
struct relalgOutcome {
  int status = -1;
  std::string err;
  std::string rows;
};

// Runs relalg in `dir` as `relalg INPUT OUTPUT`, with a fresh output file,
// so that messages name the input as given.
relalgOutcome relalgOn(const std::filesystem::path& dir, const std::string& input);

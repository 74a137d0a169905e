#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "../files.h"

// Running programs from the tests: the shell, relalg-sql and the engines'
// shells, each with its standard streams in files of a scratch folder.

struct programRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command`, a shell command line, with `input` on its standard input.
programRun runCommand(const std::string& command, const std::string& input = "");

// Quotes `word` for a shell command line.
std::string shellWord(const std::string& word);

// Runs the relalg-sql program in `dir` with the arguments `args`.
programRun runRelalgSql(const std::filesystem::path& dir, const std::vector<std::string>& args);

// A folder of this test program's own, made empty on first use and removed
// when the program ends.
const std::filesystem::path& scratch();

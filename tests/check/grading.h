#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "check/grade.h"
#include "tests/driver/stack.h"

// A whole run of relalg-check --grade in the test's process.
struct gradingRun {
  int status = -1;
  std::string out;
  std::string err;
};

// relalg-check with `args` after the program name, run in `dir`.
inline gradingRun gradingIn(const std::vector<std::string>& args,
                            const std::filesystem::path& dir) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ostringstream out;
  std::ostringstream err;
  gradingRun r;
  onProgramStack([&] { r.status = gradeRun(args, out, err); });
  std::filesystem::current_path(previous);
  r.out = out.str();
  r.err = err.str();
  return r;
}

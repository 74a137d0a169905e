// Runs every folder under tests/cases, and every bundled example under
// examples, as one whole run of the program; see tests/cases/README.md for
// what a folder holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../files.h"
#include "driver/run.h"
#include "stack.h"

namespace fs = std::filesystem;

namespace {

const char* const untouched = "previous content of the output file\n";

const fs::path sourceDir(RELALG_SOURCE_DIR);

// Case names are paths relative to the source directory.
std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const char* dir : {"tests/cases", "examples"})
    for (const auto& entry : fs::directory_iterator(sourceDir / dir))
      if (entry.is_directory()) names.push_back(fs::relative(entry.path(), sourceDir).string());
  std::sort(names.begin(), names.end());
  return names;
}

class Cases : public testing::TestWithParam<std::string> {};

TEST_P(Cases, Run) {
  const fs::path source = sourceDir / GetParam();
  // Builds may run their tests at the same time: each process has its own.
  const fs::path scratch = fs::temp_directory_path() /
                           ("relalg-" + std::to_string(getpid()) + "-" + testName(GetParam()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  if (fs::exists(source / "input.txt")) fs::copy_file(source / "input.txt", scratch / "input.txt");
  const std::string before = readOr(source / "output-before.txt", untouched);
  std::ofstream(scratch / "output.txt", std::ios::binary) << before;

  std::vector<std::string> args;
  std::istringstream argText(readOr(source / "args", "input.txt output.txt"));
  for (std::string a; argText >> a;) args.push_back(a);

  const fs::path previous = fs::current_path();
  fs::current_path(scratch);
  std::ostringstream err;
  int status = -1;
  onProgramStack([&] { status = run(args, err); });
  fs::current_path(previous);

  EXPECT_EQ(status, std::stoi(readOr(source / "status", "0")));
  EXPECT_EQ(err.str(), readOr(source / "stderr", ""));
  std::string expected;
  expected = readOr(source / "expected.txt", before);
  EXPECT_EQ(readOr(scratch / "output.txt", "(no output file)"), expected);
  fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Cases, testing::ValuesIn(caseNames()),
                         [](const auto& param) { return testName(param.param); });

}  // namespace

// Runs every folder under tests/check/cases as one whole run of
// relalg-check; see tests/check/cases/README.md for what a folder holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "tests/driver/stack.h"
#include "tests/files.h"

namespace fs = std::filesystem;

namespace {

const fs::path casesDir = fs::path(RELALG_SOURCE_DIR) / "tests/check/cases";

class CheckCases : public testing::TestWithParam<std::string> {};

TEST_P(CheckCases, Run) {
  const fs::path source = casesDir / GetParam();
  const fs::path scratch = fs::temp_directory_path() / ("relalg-check-" + std::to_string(getpid()) +
                                                        "-" + testName(GetParam()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  for (const char* name : {"input.txt", "reference.txt"})
    if (fs::exists(source / name)) fs::copy_file(source / name, scratch / name);

  std::vector<std::string> args;
  std::istringstream argText(readOr(source / "args", "input.txt reference.txt"));
  for (std::string a; argText >> a;) args.push_back(a);

  const fs::path previous = fs::current_path();
  fs::current_path(scratch);
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  onProgramStack([&] { status = checkRun(args, out, err); });
  const std::optional<std::string> written = readText(scratch / "written.txt");
  fs::current_path(previous);
  fs::remove_all(scratch);

  EXPECT_EQ(status, std::stoi(readOr(source / "status", "0")));
  EXPECT_EQ(err.str(), readOr(source / "stderr", ""));
  EXPECT_EQ(out.str(), readOr(source / "expected-stdout", ""));
  EXPECT_EQ(written, readText(source / "expected-written.txt"));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, CheckCases, testing::ValuesIn(folderNames(casesDir)),
                         [](const auto& param) { return testName(param.param); });

}  // namespace

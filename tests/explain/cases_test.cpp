// Runs every folder under tests/explain/cases as one whole run of
// relalg-explain; see tests/explain/cases/README.md for what a folder holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "explain/explain.h"
#include "tests/driver/stack.h"
#include "tests/files.h"

namespace fs = std::filesystem;

namespace {

const fs::path casesDir = fs::path(RELALG_SOURCE_DIR) / "tests/explain/cases";

class ExplainCases : public testing::TestWithParam<std::string> {};

TEST_P(ExplainCases, Run) {
  const fs::path source = casesDir / GetParam();
  const fs::path scratch =
      fs::temp_directory_path() /
      ("relalg-explain-" + std::to_string(getpid()) + "-" + testName(GetParam()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  if (fs::exists(source / "input.txt")) fs::copy_file(source / "input.txt", scratch / "input.txt");

  std::vector<std::string> args;
  std::istringstream argText(readOr(source / "args", "input.txt"));
  for (std::string a; argText >> a;) args.push_back(a);

  const fs::path previous = fs::current_path();
  fs::current_path(scratch);
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  onProgramStack([&] { status = explainRun(args, out, err); });
  fs::current_path(previous);
  fs::remove_all(scratch);

  EXPECT_EQ(status, std::stoi(readOr(source / "status", "0")));
  EXPECT_EQ(err.str(), readOr(source / "stderr", ""));
  EXPECT_EQ(out.str(), readOr(source / "expected-stdout", ""));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ExplainCases, testing::ValuesIn(folderNames(casesDir)),
                         [](const auto& param) { return testName(param.param); });

}  // namespace

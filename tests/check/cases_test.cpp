// Runs every folder under tests/check/cases as one whole run of
// relalg-check; see tests/check/cases/README.md for what a folder holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "check/check.h"
#include "tests/case_folder.h"
#include "tests/whole_run.h"

namespace fs = std::filesystem;

namespace {

// Each case folder becomes one test, and its files supply both the input and the expected results.
// The run works on copies in a scratch folder, so the case folder itself is not written to.
class CheckCases : public testing::TestWithParam<std::string> {};

TEST_P(CheckCases, Run) {
  const caseFolder c(GetParam());
  const scratchFolder scratch("check");
  for (const char* name : {"input.txt", "reference.txt"})
    if (const auto text = c.file(name))
      std::ofstream(scratch.path() / name, std::ios::binary) << *text;

  // The arguments are plain file names, so the working directory must be the scratch folder during
  // the run.
  const fs::path previous = fs::current_path();
  fs::current_path(scratch.path());
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  onProgramStack([&] { status = checkRun(c.args("input.txt reference.txt"), out, err); });
  const std::optional<std::string> written = readText(scratch.path() / "written.txt");
  fs::current_path(previous);

  EXPECT_EQ(status, c.status());
  EXPECT_EQ(err.str(), c.expectedStderr());
  EXPECT_EQ(out.str(), c.file("expected-stdout").value_or(""));
  // Both sides are optional texts: a case without expected-written.txt passes only if written.txt
  // is absent too.
  EXPECT_EQ(written, c.file("expected-written.txt"));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, CheckCases, testing::ValuesIn(caseNames({"tests/check/cases"})),
                         [](const auto& param) {
                           return testName(fs::path(param.param).filename().string());
                         });

}  // namespace

// Runs every folder under tests/explain/cases as one whole run of
// relalg-explain; see tests/explain/cases/README.md for what a folder holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "explain/explain.h"
#include "tests/case_folder.h"
#include "tests/whole_run.h"

namespace fs = std::filesystem;

namespace {

class ExplainCases : public testing::TestWithParam<std::string> {};

TEST_P(ExplainCases, Run) {
  const caseFolder c(GetParam());
  const scratchFolder scratch("explain");
  // A case without an input gets no input.txt at all, not an empty one.
  if (const auto input = c.input())
    std::ofstream(scratch.path() / "input.txt", std::ios::binary) << *input;

  // The run is handed the bare name input.txt, which resolves only while the scratch folder is the
  // working directory.
  const fs::path previous = fs::current_path();
  fs::current_path(scratch.path());
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  // The thread is joined before this returns, so the locals captured by reference outlive the run
  // and status is final when checked.
  onProgramStack([&] { status = explainRun(c.args("input.txt"), out, err); });
  fs::current_path(previous);

  EXPECT_EQ(status, c.status());
  EXPECT_EQ(err.str(), c.expectedStderr());
  // Without an expected-stdout file, the run must print nothing there.
  EXPECT_EQ(out.str(), c.file("expected-stdout").value_or(""));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ExplainCases,
                         testing::ValuesIn(caseNames({"tests/explain/cases"})),
                         [](const auto& param) {
                           // Only the last path component names the test: tests/explain/cases/x
                           // gives testName("x").
                           return testName(fs::path(param.param).filename().string());
                         });

}  // namespace

// Runs every folder under tests/cases, and every bundled example under
// examples, as one whole run of the program; see tests/cases/README.md for
// what a folder holds.
#include <gtest/gtest.h>

#include <string>

#include "../case_folder.h"
#include "../whole_run.h"

namespace {

class Cases : public testing::TestWithParam<std::string> {};

TEST_P(Cases, Run) {
  const caseFolder c(GetParam());
  runSetup setup;
  setup.input = c.input();
  setup.outputBefore = c.file("output-before.txt").value_or(untouchedOutput);
  setup.args = c.args("input.txt output.txt");
  const runOutcome o = runWhole(setup);

  EXPECT_EQ(o.status, c.status());
  EXPECT_EQ(o.err, c.expectedStderr());
  EXPECT_EQ(o.output.value_or("(no output file)"),
            c.file("expected.txt").value_or(*setup.outputBefore));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Cases, testing::ValuesIn(caseNames({"tests/cases", "examples"})),
                         [](const auto& param) { return testName(param.param); });

}  // namespace

// relalg-explain tells the user of an input exactly what relalg tells:
// every end-to-end case of relalg that runs on its input file alone is run
// through both programs, and their statuses and standard errors compared
// byte for byte, warnings, excerpts, carets, hints and notes included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explain/explain.h"
#include "tests/case_folder.h"
#include "tests/whole_run.h"

namespace fs = std::filesystem;

namespace {

// The cases with an input file and relalg's usual command line; the others
// are about relalg's own arguments and output file.
std::vector<std::string> inputCases() {
  std::vector<std::string> names;
  for (const std::string& name : caseNames({"tests/cases"})) {
    const caseFolder c(name);
    if (c.input() && !c.file("args")) names.push_back(name);
  }
  return names;
}

class SameMessages : public testing::TestWithParam<std::string> {};

TEST_P(SameMessages, AsRelalgWritesThem) {
  const caseFolder c(GetParam());
  const runOutcome relalg = runWhole(*c.input());
  const scratchFolder scratch("same");
  std::ofstream(scratch.path() / "input.txt", std::ios::binary) << *c.input();
  const fs::path previous = fs::current_path();
  fs::current_path(scratch.path());
  std::ostringstream drawing;
  std::ostringstream err;
  int status = -1;
  onProgramStack([&] { status = explainRun({"input.txt"}, drawing, err); });
  fs::current_path(previous);

  EXPECT_EQ(status, relalg.status);
  EXPECT_EQ(err.str(), relalg.err);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, SameMessages, testing::ValuesIn(inputCases()),
                         [](const auto& param) {
                           return testName(fs::path(param.param).filename().string());
                         });

}  // namespace

// relalg-explain tells the user of an input exactly what relalg tells:
// every end-to-end case of relalg that runs on its input file alone is run
// through both programs, and their statuses and standard errors compared
// byte for byte, warnings, excerpts, carets, hints and notes included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "explain/explain.h"
#include "tests/driver/stack.h"
#include "tests/files.h"

namespace fs = std::filesystem;

namespace {

const fs::path casesDir = fs::path(RELALG_SOURCE_DIR) / "tests/cases";

// The cases with an input file and relalg's usual command line; the others
// are about relalg's own arguments and output file.
std::vector<std::string> inputCases() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(casesDir))
    if (entry.is_directory() && fs::exists(entry.path() / "input.txt") &&
        !fs::exists(entry.path() / "args"))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SameMessages : public testing::TestWithParam<std::string> {};

TEST_P(SameMessages, AsRelalgWritesThem) {
  const fs::path scratch = fs::temp_directory_path() /
                           ("relalg-same-" + std::to_string(getpid()) + "-" + testName(GetParam()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::copy_file(casesDir / GetParam() / "input.txt", scratch / "input.txt");
  const fs::path previous = fs::current_path();
  fs::current_path(scratch);
  std::ostringstream relalgErr;
  std::ostringstream drawing;
  std::ostringstream explainErr;
  int relalgStatus = -1;
  int explainStatus = -1;
  onProgramStack([&] {
    relalgStatus = run({"input.txt", "output.txt"}, relalgErr);
    explainStatus = explainRun({"input.txt"}, drawing, explainErr);
  });
  fs::current_path(previous);
  fs::remove_all(scratch);

  EXPECT_EQ(explainStatus, relalgStatus);
  EXPECT_EQ(explainErr.str(), relalgErr.str());
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, SameMessages, testing::ValuesIn(inputCases()),
                         [](const auto& param) { return testName(param.param); });

}  // namespace

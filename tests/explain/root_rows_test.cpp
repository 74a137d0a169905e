// relalg-explain evaluates through the same code as relalg: for every
// end-to-end case of relalg that ends in a result, the root's table that
// --rows all shows is the result table relalg writes, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "explain/explain.h"
#include "tests/case_folder.h"
#include "tests/driver/stack.h"
#include "tests/files.h"

namespace fs = std::filesystem;

namespace {

struct resultCase {
  std::string name;
  fs::path input;
};

// The cases relalg runs to a result: status 0, an expected output, and the
// input among their arguments as relalg reads it.
std::vector<resultCase> resultCases() {
  std::vector<resultCase> cases;
  for (const std::string& name : caseNames({"tests/cases", "examples"})) {
    const caseFolder c(name);
    if (c.status() != 0 || !fs::exists(c.path() / "expected.txt")) continue;
    const std::vector<std::string> args = c.args("input.txt output.txt");
    // The input named as the output file holds what it held before.
    const std::string input = args.empty() ? "" : args.front();
    cases.push_back({name, c.path() / (input == "output.txt" ? "output-before.txt" : input)});
  }
  return cases;
}

// The root's table in a drawing made with --rows all: the lines under the
// root's line, each after the four columns of its guide, up to the line of
// the root's first child.
std::string rootTable(const std::string& drawing) {
  const std::vector<std::string> lines = linesOf(drawing);
  std::string table;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("\u2502   "))
      table += line.substr(std::string("\u2502   ").size());
    else if (line.starts_with("    "))
      table += line.substr(4);
    else
      break;
    table += '\n';
  }
  return table;
}

class RootRows : public testing::TestWithParam<resultCase> {};

TEST_P(RootRows, EqualRelalgsResult) {
  const resultCase& c = GetParam();
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  onProgramStack([&] { status = explainRun({"--rows", "all", c.input.string()}, out, err); });
  ASSERT_EQ(status, 0) << err.str();
  const std::string table = rootTable(out.str());
  ASSERT_FALSE(table.empty()) << out.str();
  // relalg's output ends in the result table and an empty line, after the
  // empty line that ends the table or query line before it.
  const std::string expected = caseFolder(c.name).file("expected.txt").value_or("");
  EXPECT_TRUE(expected.ends_with("\n\n" + table + "\n")) << "explain shows:\n"
                                                         << table << "relalg wrote:\n"
                                                         << expected;
}

INSTANTIATE_TEST_SUITE_P(EveryResultCase, RootRows, testing::ValuesIn(resultCases()),
                         [](const auto& param) { return testName(param.param.name); });

}  // namespace

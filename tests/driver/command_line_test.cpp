/*
 * Checks how a list of arguments is split into options and operands, or refused as a whole. Each
 * case runs through one parameterized test, which flattens the options found into name=value texts
 * so that order, repeats and values are compared at once.
 */
#include "relalg/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The true marks an option that needs a value: --value alone is refused, and so is --flag=1, since
// flag takes none.
const std::vector<knownOption> known = {{"flag"}, {"value", true}};

// An empty vector in options means a line accepted without options, which differs from nullopt.
struct lineCase {
  std::vector<std::string> args;
  // "name=value" per option given, then the operands; empty when the line
  // is refused.
  std::optional<std::vector<std::string>> options;
  std::vector<std::string> operands = {};
};

class ReadCommandLine : public testing::TestWithParam<lineCase> {};

TEST_P(ReadCommandLine, ReadsOptionsAndOperands) {
  const lineCase& c = GetParam();
  const std::optional<commandLine> line = readCommandLine(c.args, known);
  ASSERT_EQ(line.has_value(), c.options.has_value()) << testing::PrintToString(c.args);
  // The assertion above has shown that both sides agree, so a refused line ends here, before
  // either optional is dereferenced.
  if (!line) return;
  std::vector<std::string> given;
  for (const givenOption& o : line->options) given.push_back(std::string(o.name) + "=" + o.value);
  EXPECT_EQ(given, *c.options);
  EXPECT_EQ(line->operands, c.operands);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCommandLine,
    testing::Values(lineCase{{}, std::vector<std::string>{}},
                    lineCase{{"in.txt", "--flag"}, std::vector<std::string>{"flag="}, {"in.txt"}},
                    lineCase{{"--value", "3", "a", "--value=4"},
                             std::vector<std::string>{"value=3", "value=4"},
                             {"a"}},
                    // A value is taken whatever it looks like, and may be empty.
                    lineCase{{"--value", "--flag"}, std::vector<std::string>{"value=--flag"}},
                    lineCase{{"--value="}, std::vector<std::string>{"value="}},
                    lineCase{{"--", "--flag", "-"}, std::vector<std::string>{}, {"--flag", "-"}},
                    lineCase{{"-"}, std::vector<std::string>{}, {"-"}},
                    lineCase{{"--value"}, std::nullopt}, lineCase{{"--flag=1"}, std::nullopt},
                    lineCase{{"--other"}, std::nullopt}, lineCase{{"-f"}, std::nullopt},
                    lineCase{{"--fla"}, std::nullopt}));

}  // namespace

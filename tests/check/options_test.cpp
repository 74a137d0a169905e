// The command line of relalg-check: what it accepts and what it refuses.
#include "check/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(CheckOptions, ReadInputAndReferenceWithEveryOption) {
  const std::optional<checkOptions> o =
      readCheckOptions({"--names", "--rows", "5", "--budget", "0.5", "--write", "small.txt",
                        "--explain", "answer.txt", "solution.txt"});
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->input, "answer.txt");
  EXPECT_EQ(o->reference, "solution.txt");
  EXPECT_FALSE(o->expect);
  EXPECT_TRUE(o->names);
  EXPECT_TRUE(o->explain);
  EXPECT_EQ(o->rows, 5U);
  EXPECT_DOUBLE_EQ(o->budget, 0.5);
  EXPECT_EQ(o->write, "small.txt");
}

TEST(CheckOptions, TakeTheReferenceInlineWithExpect) {
  const std::optional<checkOptions> o = readCheckOptions({"answer.txt", "--expect", "emp"});
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->input, "answer.txt");
  EXPECT_EQ(o->reference, "emp");
  EXPECT_TRUE(o->expect);
  EXPECT_EQ(o->rows, 3U);
  EXPECT_DOUBLE_EQ(o->budget, 2);
}

TEST(CheckOptions, EndWithTwoDashes) {
  const std::optional<checkOptions> o = readCheckOptions({"--", "--names", "-"});
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->input, "--names");
  EXPECT_EQ(o->reference, "-");
  EXPECT_FALSE(o->names);
}

TEST(CheckOptions, RefuseWhatTheyCannotRead) {
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"answer.txt"},
      {"answer.txt", "solution.txt", "third.txt"},
      {"--expect", "emp", "answer.txt", "solution.txt"},
      {"--expect", "emp", "--expect", "emp", "answer.txt"},
      {"--rows", "three", "answer.txt", "solution.txt"},
      {"--rows", "-1", "answer.txt", "solution.txt"},
      {"--budget", "-1", "answer.txt", "solution.txt"},
      {"--budget", "inf", "answer.txt", "solution.txt"},
      {"--budget", "2s", "answer.txt", "solution.txt"},
      {"--write", "", "answer.txt", "solution.txt"},
      {"answer.txt", "solution.txt", "--rows"},
      {"--ascii", "answer.txt", "solution.txt"},
  };
  for (const std::vector<std::string>& args : refused) {
    std::string line;
    for (const std::string& a : args) {
      line += a;
      line += ' ';
    }
    EXPECT_FALSE(readCheckOptions(args).has_value()) << line;
  }
}

TEST(CheckOptions, AskForHelpWithoutFiles) {
  const std::optional<checkOptions> o = readCheckOptions({"--help"});
  ASSERT_TRUE(o.has_value());
  EXPECT_TRUE(o->help);
}

}  // namespace

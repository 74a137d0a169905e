// Runs every recipe of docs/query-language.md on the tables of
// examples/university and checks that relalg writes exactly the result the
// document shows under it, without a word on standard error, and that no
// recipe's answer is empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../files.h"
#include "../whole_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path sourceDir(RELALG_SOURCE_DIR);

// A recipe as the document writes it: its heading, its query and the
// result table shown after it.
struct recipe {
  std::string title;
  std::string query;
  std::string result;
};

// The recipes of the section "## Recipes": under each "### " heading, the
// first code block is the query and the second the result.
std::vector<recipe> readRecipes() {
  std::vector<recipe> found;
  bool inSection = false;
  bool inCode = false;
  std::vector<std::string> blocks;
  std::string block;
  auto finish = [&] {
    if (!found.empty() && blocks.size() >= 2) {
      found.back().query = blocks[0];
      found.back().result = blocks[1];
    }
    blocks.clear();
  };
  for (const std::string& line : linesOf(readOr(sourceDir / "docs/query-language.md", ""))) {
    if (!inCode && line.starts_with("## ")) {
      if (inSection) finish();
      inSection = line == "## Recipes";
      continue;
    }
    if (!inSection) continue;
    if (line.starts_with("```")) {
      if (inCode) blocks.push_back(block);
      block.clear();
      inCode = !inCode;
    } else if (inCode) {
      block += line + "\n";
    } else if (line.starts_with("### ")) {
      finish();
      found.push_back({line.substr(4), "", ""});
    }
  }
  if (inSection) finish();
  return found;
}

// The tables of the university example: its input without the query line.
std::string universityTables() {
  const std::string input = readOr(sourceDir / "examples/university/input.txt", "");
  return input.substr(input.find('\n') + 1);
}

TEST(Recipes, EachGivesTheResultTheDocumentShows) {
  const std::vector<recipe> recipes = readRecipes();
  ASSERT_GE(recipes.size(), 8U) << "the document's section of recipes is missing";
  const std::string tables = universityTables();
  for (const recipe& r : recipes) {
    SCOPED_TRACE(r.title);
    ASSERT_FALSE(r.query.empty()) << "no query";
    ASSERT_NE(r.result.find('\n'), r.result.size() - 1) << "the result shown holds no row";
    const runOutcome o = runWhole(r.query + tables);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // The result is the output's last table, after its last empty line.
    const std::string written = o.output.value_or("");
    ASSERT_GT(written.size(), 2U);
    const std::size_t end = written.size() - 1;
    const std::size_t start = written.rfind("\n\n", end - 2) + 2;
    EXPECT_EQ(written.substr(start, end - start), r.result);
  }
}

}  // namespace

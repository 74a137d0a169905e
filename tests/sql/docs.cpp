// The whole scripts that docs/sql.md shows are what relalg-sql writes: each
// code block after a line ending in "`relalg-sql ARGUMENTS` writes" is the
// output of that command, run in the source directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs.h"

namespace fs = std::filesystem;

namespace {

const fs::path sourceDir(RELALG_SOURCE_DIR);

TEST(SqlDocs, ShownScriptsAreWhatTheProgramWrites) {
  std::ifstream in(sourceDir / "docs/sql.md");
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<std::string> doc = linesOf(text.str());
  const std::string command = "`relalg-sql ";
  const std::string tail = "` writes";
  int shown = 0;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const std::string& line = doc[i];
    const std::size_t start = line.rfind(command);
    if (start == std::string::npos || !line.ends_with(tail)) continue;
    std::istringstream words(
        line.substr(start + command.size(), line.size() - tail.size() - start - command.size()));
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    std::size_t open = i + 1;
    while (open < doc.size() && !doc[open].starts_with("```")) ++open;
    std::string block;
    for (std::size_t j = open + 1; j < doc.size() && !doc[j].starts_with("```"); ++j)
      block += doc[j] + "\n";
    const programRun r = runRelalgSql(sourceDir, args);
    EXPECT_EQ(r.status, 0) << line << ": " << r.err;
    EXPECT_EQ(r.out, block) << line;
    ++shown;
  }
  EXPECT_GT(shown, 0) << "docs/sql.md shows no script";
}

}  // namespace

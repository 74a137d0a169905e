#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/input.h"
#include "driver/load.h"
#include "relalg/catalog.h"
#include "relalg/core.h"
#include "tests/whole_run.h"

namespace {

// Loading puts a block's rows in order by their first values and then,
// among rows whose first values begin alike, by the whole rows. Blocks of
// texts that share long beginnings, few numbers and repeated rows, against
// an ordered set of the rows as the model.
TEST(LoadOrder, BlocksLoadAsTheirOrderedSetOfRows) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    const std::vector<std::string> beginnings = {"a", "same-beginning", "same-beginning-too",
                                                 "\xff", "'q,(uo)'"};
    std::set<std::tuple<std::string, int, std::string>> model;
    std::string input = "t\n\nt(a char, b int, c char)\n";
    const int rows = static_cast<int>(random() % 400);
    for (int i = 0; i < rows; ++i) {
      std::string a = beginnings[random() % beginnings.size()];
      a += std::string(random() % 3, static_cast<char>('a' + random() % 3));
      const int b = static_cast<int>(random() % 7) - 3;
      const std::string c(1 + random() % 20, 'c');
      model.emplace(a, b, c);
      input += a;
      input += "," + std::to_string(b) + ",";
      input += c;
      input += random() % 4 == 0 ? "\r\n" : "\n";
    }
    catalog tables;
    const std::string name = "input";
    std::vector<relalg::problem> told;
    warnings warns(name, told);
    EXPECT_EQ(loadInput(input, tables, warns), "t");
    std::string expected = "t(a char, b int, c char)\n";
    for (const auto& [a, b, c] : model) {
      expected += a;
      expected += "," + std::to_string(b) + ",";
      expected += c;
      expected += "\n";
    }
    ASSERT_NE(tables.find("t"), nullptr);
    EXPECT_EQ(tables.find("t")->toString(), expected) << "seed " << seed;
  }
}

// A file is read in blocks as it is loaded: lines that straddle two blocks,
// a line end split between them, a line longer than a block and a last
// line without a line feed load exactly as the same text held whole.
TEST(LoadOrder, AFileReadInBlocksLoadsAsItsWholeText) {
  std::mt19937 random(5);
  std::string input = "t\n\nt(a int, b char)\n";
  for (int i = 0; input.size() < (std::size_t{5} << 20); ++i) {
    input += std::to_string(static_cast<int>(random() % 100000)) + ",";
    const std::size_t length = i == 40000 ? (std::size_t{3} << 20) : 1 + random() % 60;
    input += std::string(length, static_cast<char>('a' + random() % 26));
    input += random() % 3 == 0 ? "\r\n" : "\n";
  }
  input += "\nu(c char)\nlast";
  // A folder of this process's own: the test runs in several builds at once.
  const scratchFolder scratch("blocks");
  const std::string path = (scratch.path() / "blocks.txt").string();
  {
    std::ofstream file(path, std::ios::binary);
    file << input;
  }
  relalg::input whole;
  whole.keepRowLines = true;
  std::ostringstream err;
  EXPECT_EQ(relalg::loadContents(input, path, whole, err), 0) << err.str();
  EXPECT_EQ(whole.query, "t");
  relalg::input read;
  read.keepRowLines = true;
  std::ostringstream readErr;
  EXPECT_EQ(relalg::loadFile(path, read, readErr), 0) << readErr.str();
  EXPECT_EQ(read.query, "t");
  EXPECT_EQ(readErr.str(), err.str());
  ASSERT_NE(read.tables.find("t"), nullptr);
  ASSERT_NE(read.tables.find("u"), nullptr);
  EXPECT_EQ(read.tables.find("t")->toString(), whole.tables.find("t")->toString());
  EXPECT_EQ(read.tables.find("u")->toString(), "u(c char)\n");
  // The kept row lines too, each a copy of a line that a later read may
  // have read over.
  const relalg::rowLines& readLines = read.rows.at("t");
  const relalg::rowLines& wholeLines = whole.rows.at("t");
  ASSERT_EQ(readLines.size(), wholeLines.size());
  for (std::size_t i = 0; i < readLines.size(); ++i) {
    ASSERT_EQ(readLines.line(i), wholeLines.line(i)) << i;
    ASSERT_EQ(readLines.text(i), wholeLines.text(i)) << i;
  }
  EXPECT_EQ(readLines.line(0), 4U);
  EXPECT_EQ(read.rows.at("u").size(), 0U);
  std::remove(path.c_str());
}

// A look ahead from a mark keeps what it reads, across the blocks a file is
// read in, and rewind() gives the same lines, with the same numbers, again.
TEST(LineReader, RewindGivesTheLinesAfterTheMarkAgain) {
  std::string text;
  for (int i = 0; text.size() < (std::size_t{3} << 20); ++i)
    text += std::string(static_cast<std::size_t>(i % 97), 'x') + std::to_string(i) + "\n";
  const scratchFolder scratch("rewind");
  const std::string path = (scratch.path() / "rewind.txt").string();
  {
    std::ofstream file(path, std::ios::binary);
    file << text << "end";
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  ASSERT_TRUE(file);
  lineReader reader(file.get());
  for (int i = 0; i < 10; ++i) static_cast<void>(reader.read());
  reader.mark();
  std::vector<std::string> ahead;
  for (lineReader::line l = reader.read(); l.complete; l = reader.read())
    ahead.emplace_back(l.text);
  const std::size_t last = reader.lineNumber();
  reader.rewind();
  EXPECT_EQ(reader.lineNumber(), 10U);
  std::vector<std::string> again;
  for (lineReader::line l = reader.read(); l.complete; l = reader.read())
    again.emplace_back(l.text);
  EXPECT_EQ(reader.lineNumber(), last);
  EXPECT_EQ(again, ahead);
  ASSERT_GT(ahead.size(), 30000U);
  EXPECT_EQ(ahead.front(), std::string(10, 'x') + "10");
  std::remove(path.c_str());
}

}  // namespace

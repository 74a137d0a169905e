#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/load.h"
#include "table/catalog.h"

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
    std::ostringstream err;
    const std::string name = "input";
    warnings warns(diagnosticStyle{err, name});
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
  const std::string path = ::testing::TempDir() + "relalg-blocks.txt";
  {
    std::ofstream file(path, std::ios::binary);
    file << input;
  }
  catalog whole;
  std::ostringstream err;
  warnings warns(diagnosticStyle{err, path});
  EXPECT_EQ(loadInput(input, whole, warns), "t");
  catalog read;
  std::string query;
  std::ostringstream readErr;
  EXPECT_EQ(loadFile(path, query, read, readErr), 0) << readErr.str();
  EXPECT_EQ(query, "t");
  EXPECT_EQ(readErr.str(), err.str());
  ASSERT_NE(read.find("t"), nullptr);
  ASSERT_NE(read.find("u"), nullptr);
  EXPECT_EQ(read.find("t")->toString(), whole.find("t")->toString());
  EXPECT_EQ(read.find("u")->toString(), "u(c char)\n");
  std::remove(path.c_str());
}

}  // namespace

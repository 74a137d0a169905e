#include <gtest/gtest.h>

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

}  // namespace

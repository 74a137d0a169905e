/*
 * Checks how long texts and column lists are shortened for display: a text over the limit keeps
 * its beginning and states its full size in bytes, and a long list states its number of columns.
 */
#include "diagnostics/shown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The default limit is 60 bytes and is inclusive: 60 stay whole, 61 are cut.
TEST(Shown, LongItemsAreCutAndSayTheirSize) {
  EXPECT_EQ(shown(""), "");
  EXPECT_EQ(shown(std::string(60, 'x')), std::string(60, 'x'));
  EXPECT_EQ(shown(std::string(61, 'x')), std::string(60, 'x') + "... (61 bytes)");
  EXPECT_EQ(shown(std::string(50 << 20, '(')), std::string(60, '(') + "... (52428800 bytes)");
  // "é" is two bytes; the cut goes before a sequence, never inside it.
  const std::string accents = std::string(59, 'a') + "\xc3\xa9" + std::string(10, 'b');
  // 59 + 2 + 10 bytes make 71; a cut at 60 would split the accent, so 59 are kept.
  EXPECT_EQ(shown(accents), std::string(59, 'a') + "... (71 bytes)");
}

TEST(Shown, ALongerLimitKeepsMore) {
  EXPECT_EQ(shown(std::string(200, 'x'), 200), std::string(200, 'x'));
  EXPECT_EQ(shown(std::string(201, 'x'), 200), std::string(200, 'x') + "... (201 bytes)");
  // The first character alone exceeds the limit, so nothing of the text is kept.
  EXPECT_EQ(shown("\xc3\xa9z", 1), "... (3 bytes)");
}

TEST(Shown, ListsOfManyColumnsAreCut) {
  std::vector<column> columns;
  auto name = [](int i) {
    std::string text = "c";
    text += std::to_string(i);
    return text;
  };
  columns.reserve(20);
  for (int i = 0; i < 3; ++i) columns.push_back({name(i), "int", ""});
  EXPECT_EQ(shownNames(schema(columns)), "c0, c1, c2");
  EXPECT_EQ(shownTypes(schema(columns)), "int, int, int");
  for (int i = 3; i < 20; ++i) columns.push_back({name(i), "char", ""});
  EXPECT_EQ(shownNames(schema(columns)),
            "c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, ... (20 columns)");
  // Within a list, a single long name is cut too.
  EXPECT_EQ(shownNames(schema({{std::string(100, 'n'), "int", ""}})),
            std::string(60, 'n') + "... (100 bytes)");
}

}  // namespace

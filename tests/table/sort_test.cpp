#include "table/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "table/table.h"

namespace {

std::unique_ptr<row> textRow(const std::string& first, const std::string& second) {
  auto r = std::make_unique<row>();
  r->append(new char10(first));
  r->append(new char10(second));
  return r;
}

std::unique_ptr<row> numberRow(int first, int second) {
  auto r = std::make_unique<row>();
  r->append(new integer(first));
  r->append(new integer(second));
  return r;
}

// Checks that sortRows orders like a stable sort under rowLess, which is
// what every row set holds.
void expectSortedLikeRowLess(std::vector<std::unique_ptr<row>> rows) {
  std::vector<const row*> expected;
  expected.reserve(rows.size());
  for (const auto& r : rows) expected.push_back(r.get());
  std::stable_sort(expected.begin(), expected.end(),
                   [](const row* a, const row* b) { return rowLess()(a, b); });
  sortRows(rows);
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].get(), expected[i]) << "position " << i << ": " << rowText(*rows[i]);
}

TEST(SortRows, TextsSharingLongPrefixesZeroAndHighBytes) {
  std::vector<std::unique_ptr<row>> rows;
  for (const char* first :
       {"abcdefghZ", "abcdefghA", "abcdefgh", "abc", "ab", "", "\xff", "\x80x", "a", "ab"}) {
    rows.push_back(textRow(first, "2"));
    rows.push_back(textRow(first, "1"));
  }
  rows.push_back(textRow(std::string("ab\0", 3), "0"));
  rows.push_back(textRow(std::string("ab\0\0\0\0\0\0\0", 9), "0"));
  rows.push_back(textRow("ab", "1"));  // equal to an earlier row: stays after it
  expectSortedLikeRowLess(std::move(rows));
}

TEST(SortRows, NumbersAcrossTheWholeRange) {
  std::vector<std::unique_ptr<row>> rows;
  rows.reserve(2006);
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i)
    rows.push_back(numberRow(static_cast<int>(random()) % 50 - 25, static_cast<int>(random() % 3)));
  for (const int extreme : {INT_MIN, INT_MAX, -1, 0, 1, INT_MIN + 1})
    rows.push_back(numberRow(extreme, 0));
  expectSortedLikeRowLess(std::move(rows));
}

TEST(SortRows, RowsWithoutValues) {
  std::vector<std::unique_ptr<row>> rows;
  rows.push_back(std::make_unique<row>());
  rows.push_back(std::make_unique<row>());
  expectSortedLikeRowLess(std::move(rows));
}

}  // namespace

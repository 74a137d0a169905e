#include "table/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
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

// Checks that `sorted` orders like rowLess, which is what every row set
// holds, and leaves one row of each run of equal rows: the rows that remain
// are those of `expected`, and every row dropped comes after a kept one.
void expectOneOfEach(const std::vector<row*>& sorted, const std::vector<const row*>& expected) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i] == nullptr) {
      EXPECT_NE(k, 0U) << "position " << i << " dropped before any row was kept";
      continue;
    }
    ASSERT_LT(k, expected.size()) << "position " << i << ": " << rowText(*sorted[i]);
    EXPECT_EQ(compareRows(*sorted[i], *expected[k]), 0)
        << "position " << i << ": " << rowText(*sorted[i]) << ", expected "
        << rowText(*expected[k]);
    ++k;
  }
  EXPECT_EQ(k, expected.size());
}

// Sorts `rows` and checks the order against a stable sort under rowLess with
// the repeats taken out.
void expectSortedLikeRowLess(const std::vector<std::unique_ptr<row>>& rows) {
  std::vector<const row*> expected;
  expected.reserve(rows.size());
  for (const auto& r : rows) expected.push_back(r.get());
  std::stable_sort(expected.begin(), expected.end(),
                   [](const row* a, const row* b) { return rowLess()(a, b); });
  expected.erase(std::unique(expected.begin(), expected.end(),
                             [](const row* a, const row* b) { return compareRows(*a, *b) == 0; }),
                 expected.end());
  const std::size_t width = rows.empty() ? 0 : rows.front()->size();

  std::deque<row*> pointers;
  for (const auto& r : rows) pointers.push_back(r.get());
  std::size_t dropped = 0;
  sortRowPointers(pointers, width, [&](const row* r) {
    EXPECT_NE(r, nullptr);
    ++dropped;
  });
  EXPECT_EQ(dropped, rows.size() - expected.size());
  expectOneOfEach(std::vector<row*>(pointers.begin(), pointers.end()), expected);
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
  rows.push_back(textRow("ab", "1"));  // equal to an earlier row: one of them stays
  expectSortedLikeRowLess(rows);
}

TEST(SortRows, NumbersAcrossTheWholeRange) {
  std::vector<std::unique_ptr<row>> rows;
  rows.reserve(2006);
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i)
    rows.push_back(numberRow(static_cast<int>(random()) % 50 - 25, static_cast<int>(random() % 3)));
  for (const int extreme : {INT_MIN, INT_MAX, -1, 0, 1, INT_MIN + 1})
    rows.push_back(numberRow(extreme, 0));
  expectSortedLikeRowLess(rows);
}

// `n` rows, the i-th made by make(i).
template <class maker>
std::vector<std::unique_ptr<row>> made(int n, maker&& make) {
  std::vector<std::unique_ptr<row>> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) rows.push_back(make(i));
  return rows;
}

// Runs longer than the sort by keys takes at once, shaped as loaded tables
// often are: a long shared prefix, a few distinct first values, all rows the
// same but the last value, texts that differ only after many equal bytes.
TEST(SortRows, LongRunsOfSharedParts) {
  std::mt19937 random(11);
  expectSortedLikeRowLess(made(20000, [&](int) {
    return textRow("customer-" + std::to_string(random() % 30000), std::to_string(random() % 3));
  }));
  expectSortedLikeRowLess(made(20000, [&](int) {
    return numberRow(static_cast<int>(random() % 10) - 5, static_cast<int>(random()));
  }));
  expectSortedLikeRowLess(
      made(20000, [&](int) { return numberRow(42, static_cast<int>(random() % 15000) - 7000); }));
  // More than the parts followed before rowLess decides the rest.
  const std::string shared(400, 'x');
  expectSortedLikeRowLess(made(6000, [&](int i) {
    return textRow(shared + std::to_string(random() % 5000), std::to_string(i % 2));
  }));
}

std::unique_ptr<row> numberAndText(int first, const std::string& second) {
  auto r = std::make_unique<row>();
  r->append(new integer(first));
  r->append(new char10(second));
  return r;
}

// Texts that all begin alike, in runs long enough to be distributed: the
// bytes every text shares are passed over at once, so what matters is
// where that stops: at the end of the shortest text, at a zero or high
// byte, past a whole part, or nowhere.
TEST(SortRows, TextsThatAllBeginAlike) {
  std::mt19937 random(5);
  const auto number = [&](unsigned range) { return std::to_string(random() % range); };
  const std::string zeros("ab\0\0\xff\0c", 7);
  const struct {
    const char* shape;
    std::function<std::unique_ptr<row>(int)> make;
  } cases[] = {
      {"the shortest text ends inside the shared bytes",
       [&](int i) {
         const char* const shortOnes[] = {"custom", "customer-", ""};
         return textRow(i % 97 == 0 ? shortOnes[i % 3] : "customer-" + number(9000), number(3));
       }},
      {"every text the same", [&](int) { return textRow("the very same text", number(20000)); }},
      {"shared bytes past a whole part, then one differing byte",
       [&](int) {
         return textRow("0123456789abcdefghij" + std::string(1, static_cast<char>(random())), "x");
       }},
      {"shared zero and high bytes, then numbers",
       [&](int) { return textRow(zeros + number(7000), number(2)); }},
      {"a first text longer than the rest",
       [&](int i) {
         return textRow(i == 0 ? "prefix-" + std::string(300, 'z') : "prefix-" + number(8000), "1");
       }},
      {"nothing shared", [&](int) { return textRow(number(100000), number(2)); }},
      {"after a number every row shares",
       [&](int) { return numberAndText(7, "item-" + number(9000)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    expectSortedLikeRowLess(made(12000, c.make));
  }
}

TEST(SortRows, RowsWithoutValues) {
  expectSortedLikeRowLess(made(5000, [](int) { return std::make_unique<row>(); }));
}

}  // namespace

#include "relalg/relation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "relalg/catalog.h"
#include "table/table.h"

namespace {

schema numberText() { return schema({{"n", "int", ""}, {"t", "char", ""}}); }

// The row texts of (n, 'vn') for each n of `numbers`, as value texts.
std::vector<std::vector<std::string>> rowsOf(const std::vector<int>& numbers) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(numbers.size());
  for (const int n : numbers) rows.push_back({std::to_string(n), "'v" + std::to_string(n) + "'"});
  return rows;
}

// The numbers 0..n-1 in the given order: ascending, descending or shuffled.
std::vector<int> numbersInOrder(std::size_t n, int order, std::mt19937& random) {
  std::vector<int> numbers(n);
  for (std::size_t i = 0; i < n; ++i) numbers[i] = static_cast<int>(i);
  if (order == 1) std::reverse(numbers.begin(), numbers.end());
  if (order == 2) std::shuffle(numbers.begin(), numbers.end(), random);
  return numbers;
}

// The row set's leaves hold 128 rows: the sizes reach across one leaf, two,
// and an inner level.
const std::size_t sizes[] = {0, 1, 127, 128, 129, 256, 257, 4097};

TEST(Relation, WalksEveryRowInRowOrderWhateverTheOrderTheyCameIn) {
  std::mt19937 random(7);
  for (const std::size_t n : sizes) {
    for (int order = 0; order < 3; ++order) {
      SCOPED_TRACE(std::to_string(n) + " rows, order " + std::to_string(order));
      catalog tables;
      // Loaded tables have full leaves; a result built by inserts has
      // leaves split in half.
      relalg::addTable(tables, "t", numberText(), rowsOf(numbersInOrder(n, order, random)));
      view built("b", numberText());
      for (const row* r : tables.find("t")->rows()) {
        unownedValuesRow copy(copyOf(*r));
        ASSERT_TRUE(built.insert(copy.get()));
        static_cast<void>(copy.release());
      }
      for (const relalg::relation rel :
           {relalg::relation(*tables.find("t")), relalg::relation(built)}) {
        EXPECT_EQ(rel.size(), n);
        EXPECT_EQ(rel.rows().size(), n);
        std::vector<std::string> walked;
        for (const relalg::rowRef r : rel.rows()) {
          ASSERT_EQ(r.size(), 2U);
          ASSERT_TRUE(r[0].isNumber());
          EXPECT_FALSE(r[1].isNumber());
          EXPECT_EQ(r[1].text(), "'v" + std::to_string(r[0].number()) + "'");
          walked.push_back(r.text());
        }
        std::vector<std::string> expected;
        for (const row* r : rel.core().rows()) expected.push_back(rowText(*r));
        EXPECT_EQ(walked, expected);
        // Row order is by number, so the walk holds 0..n-1 in turn.
        for (std::size_t i = 0; i < walked.size(); ++i)
          ASSERT_EQ(walked[i], std::to_string(i) + ",'v" + std::to_string(i) + "'");
      }
    }
  }
}

TEST(Relation, TellsItsHeaderAndWhoseRowsItShows) {
  catalog tables;
  relalg::addTable(tables, "emp", schema({{"id", "int", ""}, {"name", "char", "30"}}), {});
  const relalg::relation loaded(*tables.find("emp"));
  EXPECT_EQ(loaded.name(), "emp");
  EXPECT_EQ(loaded.header(), "emp(id int, name char(30))");
  EXPECT_TRUE(loaded.showsLoadedRows());
  const std::unique_ptr<view> naming = view::over(*tables.find("emp"));
  EXPECT_TRUE(relalg::relation(*naming).showsLoadedRows());
  const view copied(*tables.find("emp"));
  EXPECT_FALSE(relalg::relation(copied).showsLoadedRows());
}

TEST(Relation, ValuesGiveTheirTextsAsTheOutputFileWritesThem) {
  catalog tables;
  relalg::addTable(tables, "t", schema({{"a", "int", ""}, {"b", "char", ""}, {"c", "char", ""}}),
                   {{"-2147483648", "'it''s'", ""}});
  const relalg::relation t(*tables.find("t"));
  ASSERT_EQ(t.size(), 1U);
  const relalg::rowRef r = *t.rows().begin();
  EXPECT_EQ(r[0].number(), -2147483647 - 1);
  EXPECT_EQ(r.texts(), (std::vector<std::string>{"-2147483648", "'it''s'", ""}));
  EXPECT_EQ(r.text(), "-2147483648,'it''s',");
  // An empty text cannot stand in a row line as it is.
  EXPECT_EQ(r.lineText(), "-2147483648,'it''s', ");
  relalg::value::digits room;
  EXPECT_EQ(r[0].textIn(room), "-2147483648");
  std::string appended = "x";
  r[1].appendText(appended);
  EXPECT_EQ(appended, "x'it''s'");
}

// Against brute force: random subsets of one table, copied into catalogs
// of their own, compared row by row with std::set's difference.
TEST(Relation, CopiesAndDifferencesAgreeWithSetsOfRows) {
  std::mt19937 random(11);
  for (const std::size_t n : sizes) {
    catalog whole;
    relalg::addTable(whole, "t", numberText(), rowsOf(numbersInOrder(n, 2, random)));
    const relalg::relation t(*whole.find("t"));
    std::vector<relalg::rowRef> all(t.rows().begin(), t.rows().end());
    for (const int keepOneIn : {1, 2, 7}) {
      SCOPED_TRACE(std::to_string(n) + " rows, one in " + std::to_string(keepOneIn));
      std::vector<relalg::rowRef> left;
      std::vector<relalg::rowRef> right;
      std::set<std::string> leftTexts;
      std::set<std::string> rightTexts;
      for (const relalg::rowRef r : all) {
        if (random() % keepOneIn == 0) {
          left.push_back(r);
          leftTexts.insert(r.text());
        }
        if (random() % keepOneIn == 0) {
          right.push_back(r);
          rightTexts.insert(r.text());
        }
      }
      // Given twice, a row is kept once.
      if (!left.empty()) left.push_back(left.front());
      catalog a;
      catalog b;
      relalg::addCopy(a, t, left);
      relalg::addCopy(b, t, right);
      const relalg::relation x(*a.find("t"));
      const relalg::relation y(*b.find("t"));
      EXPECT_EQ(x.size(), leftTexts.size());
      std::vector<std::string> onlyLeft;
      std::vector<std::string> onlyRight;
      std::set_difference(leftTexts.begin(), leftTexts.end(), rightTexts.begin(), rightTexts.end(),
                          std::back_inserter(onlyLeft));
      std::set_difference(rightTexts.begin(), rightTexts.end(), leftTexts.begin(), leftTexts.end(),
                          std::back_inserter(onlyRight));
      const relalg::rowsApart apart = relalg::rowsApartOf(x, y, 3);
      EXPECT_EQ(apart.onlyLeftCount, onlyLeft.size());
      EXPECT_EQ(apart.onlyRightCount, onlyRight.size());
      EXPECT_EQ(relalg::sameRows(x, y), onlyLeft.empty() && onlyRight.empty());
      // The texts shown come in row order, and the sets' string order is
      // not the rows' number order: compare them as sets.
      for (const std::string& shownRow : apart.onlyLeft)
        EXPECT_EQ(std::count(onlyLeft.begin(), onlyLeft.end(), shownRow), 1);
      for (const std::string& shownRow : apart.onlyRight)
        EXPECT_EQ(std::count(onlyRight.begin(), onlyRight.end(), shownRow), 1);
      EXPECT_EQ(apart.onlyLeft.size(), std::min<std::size_t>(3, onlyLeft.size()));
      EXPECT_EQ(apart.onlyRight.size(), std::min<std::size_t>(3, onlyRight.size()));
      EXPECT_EQ(apart.witness.empty(), onlyLeft.empty() && onlyRight.empty());
    }
  }
}

}  // namespace

#include "table/storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "field/blocks.h"
#include "table/copier.h"
#include "table/table.h"

#ifdef RELALG_VALGRIND
#include <valgrind/memcheck.h>
#endif

namespace {

// A piece taken from a storage and the bytes written into it: the model
// the storage is checked against.
struct piece {
  unsigned char* bytes;
  std::string written;
};

void expectIntact(const std::vector<piece>& pieces) {
  for (const piece& p : pieces)
    ASSERT_EQ(std::memcmp(p.bytes, p.written.data(), p.written.size()), 0)
        << "a piece of " << p.written.size() << " bytes was overwritten";
}

TEST(Storage, PiecesOfRandomSizesAreAlignedApartAndKept) {
  std::mt19937 random(7);
  storage s;
  std::vector<piece> pieces;
  std::size_t asked = 0;
  for (int i = 0; i < 20000; ++i) {
    // Mostly small pieces, as values and rows are, now and then one larger
    // than any chunk starts.
    const std::size_t size = random() % 200 == 0 ? 1 + random() % (1 << 19) : 1 + random() % 64;
    auto* bytes = static_cast<unsigned char*>(s.take(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(void*), 0U);
    std::string written(size, '\0');
    for (char& c : written) c = static_cast<char>(random());
    std::memcpy(bytes, written.data(), size);
    pieces.push_back({bytes, std::move(written)});
    asked += size;
    if (i % 1000 == 0) expectIntact(pieces);
  }
  expectIntact(pieces);
  std::set<const unsigned char*> starts;
  for (const piece& p : pieces) starts.insert(p.bytes);
  EXPECT_EQ(starts.size(), pieces.size());
  EXPECT_GE(s.reserved(), asked);
}

TEST(Storage, SmallOwnerCostsLittle) {
  storage s;
  EXPECT_EQ(s.reserved(), 0U);
  static_cast<void>(s.take(16));
#ifndef RELALG_PLAIN_ALLOCATION
  EXPECT_LE(s.reserved(), 2048U);
#endif
}

// Rows of an int and a text, with few distinct ints and texts around the
// length held inside a value, so that copies share values and both ways
// of holding a text are met.
std::unique_ptr<row> randomRow(std::mt19937& random) {
  auto r = std::make_unique<row>();
  r->append(new integer(static_cast<int>(random() % 5) - 2));
  const std::size_t length = random() % (char10::inPlaceBytes + 6);
  std::string text(length, 'a');
  for (char& c : text) c = static_cast<char>('a' + random() % 2);
  r->append(new char10(text));
  return r;
}

TEST(RowCopier, CopiesEqualTheirRowsAndLieInTheStorage) {
  std::mt19937 random(11);
  storage s;
  rowCopier copier(s, 2);
  std::vector<std::pair<std::string, const row*>> copies;
  for (int i = 0; i < 3000; ++i) {
    const std::unique_ptr<row> r = randomRow(random);
    const row* copy = copier.copy(*r);
    ASSERT_TRUE(copy->inStorage());
    ASSERT_EQ(compareRows(*copy, *r), 0);
    for (std::size_t j = 0; j < 2; ++j) EXPECT_NE((*copy)[j], (*r)[j]);
    copies.emplace_back(rowText(*r), copy);
  }
  // The originals are gone; the copies still read as they did.
  std::set<const field*> distinct;
  for (const auto& [text, copy] : copies) {
    EXPECT_EQ(rowText(*copy), text);
    distinct.insert((*copy)[0]);
  }
  // Five distinct numbers, each made again only when another took its slot.
  EXPECT_LT(distinct.size(), 50U);
}

// A column of a hundred distinct numbers, such as a grade or an age, in
// random order: each number is made about once, not once per row.
TEST(RowCopier, AColumnOfAHundredNumbersSharesThem) {
  std::mt19937 random(17);
  storage s;
  rowCopier copier(s, 1);
  std::set<const field*> distinct;
  for (int i = 0; i < 20000; ++i) {
    row r;
    r.append(new integer(static_cast<int>(random() % 100)));
    distinct.insert((*copier.copy(r))[0]);
    delete r[0];
    r.clear();
  }
  EXPECT_LT(distinct.size(), 200U);
}

// Rows too wide for 256 slots a position get fewer, down to one: copies
// still equal their rows, and a value met again at its position is shared.
TEST(RowCopier, WideRowsShareWithFewerSlots) {
  for (const std::size_t width : {std::size_t{300}, std::size_t{100000}}) {
    storage s;
    rowCopier copier(s, width);
    row r;
    for (std::size_t i = 0; i < width; ++i) r.append(new integer(static_cast<int>(i % 7)));
    const row* first = copier.copy(r);
    const row* second = copier.copy(r);
    ASSERT_EQ(compareRows(*first, r), 0) << width;
    ASSERT_EQ(compareRows(*second, r), 0) << width;
    for (std::size_t i = 0; i < width; ++i)
      ASSERT_EQ((*first)[i], (*second)[i]) << width << " " << i;
  }
}

TEST(RowCopier, DeletingACopyLeavesItAndItsValuesToTheStorage) {
  storage s;
  rowCopier copier(s, 2);
  std::mt19937 random(3);
  const std::unique_ptr<row> r = randomRow(random);
  row* copy = copier.copy(*r);
  const std::string before = rowText(*copy);
  delete copy;  // does nothing: the storage owns it
  EXPECT_EQ(rowText(*copy), before);
}

// A loaded table filled in order, then changed by insertions and removals
// of heap rows, against an ordered set of row texts.
TEST(Table, FilledAndChangedAgreesWithAPlainModel) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    table t("t", schema({{"a", "int", ""}, {"b", "char", ""}}));
    std::vector<std::unique_ptr<row>> loaded;
    std::set<std::pair<int, std::string>> model;
    const int n = static_cast<int>(random() % 300);
    for (int i = 0; i < n; ++i) {
      loaded.push_back(randomRow(random));
      const row& r = *loaded.back();
      model.emplace(static_cast<const integer*>(r[0])->value,
                    std::string(static_cast<const char10*>(r[1])->value()));
    }
    t.fill(std::move(loaded));
    for (int i = 0; i < 200; ++i) {
      std::unique_ptr<row> r = randomRow(random);
      const std::pair<int, std::string> key(
          static_cast<const integer*>((*r)[0])->value,
          std::string(static_cast<const char10*>((*r)[1])->value()));
      if (random() % 2 == 0) {
        const bool added = model.insert(key).second;
        ASSERT_EQ(t.insert(r.get()), added);
        if (added) static_cast<void>(r.release());
      } else {
        // A removed row is the caller's: a heap row is deleted with its
        // values, a row of the storage is left to it.
        const std::unique_ptr<row> taken(t.extract(r.get()));
        ASSERT_EQ(taken != nullptr, model.erase(key) == 1);
      }
    }
    std::vector<std::string> expected;
    expected.reserve(model.size());
    for (const auto& [number, text] : model)
      expected.push_back(std::to_string(number) + "," + text);
    std::vector<std::string> held;
    for (const row* r : t.rows()) held.push_back(rowText(*r));
    ASSERT_EQ(held, expected) << "seed " << seed;
  }
}

// Fills `t`, of an int and a text column, with `n` random rows.
void fillRandomly(table& t, int n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::unique_ptr<row>> loaded;
  loaded.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) loaded.push_back(randomRow(random));
  t.fill(std::move(loaded));
}

TEST(View, OverATableShowsItsRowsUntilChanged) {
  table t("t", schema({{"a", "int", ""}, {"b", "char", ""}}));
  fillRandomly(t, 50, 5);
  const std::vector<const row*> tableRows(t.rows().begin(), t.rows().end());

  std::unique_ptr<view> standing = view::over(t);
  EXPECT_EQ(&standing->rows(), &t.rows());
  // Taking a row out of the view gives it copies of its own first; the
  // table keeps every row.
  const unownedValuesRow taken(standing->extract(tableRows.front()));
  ASSERT_NE(taken, nullptr);
  EXPECT_NE(taken.get(), tableRows.front());
  EXPECT_EQ(standing->rows().size(), tableRows.size() - 1);
  for (const row* r : standing->rows())
    EXPECT_EQ(std::find(tableRows.begin(), tableRows.end(), r), tableRows.end());
  standing.reset();
  EXPECT_EQ(std::vector<const row*>(t.rows().begin(), t.rows().end()), tableRows);
}

// A view over a table gets copies of the kept rows and leaves the table's
// alone; a view with rows of its own keeps the very containers.
TEST(View, KeepOnlyCopiesOnlyTheKeptRowsOfATable) {
  table t("t", schema({{"a", "int", ""}, {"b", "char", ""}}));
  fillRandomly(t, 200, 9);
  const std::vector<const row*> tableRows(t.rows().begin(), t.rows().end());
  for (const bool standing : {true, false}) {
    std::unique_ptr<view> source = standing ? view::over(t) : std::make_unique<view>(t);
    std::vector<std::string> expected;
    std::vector<const row*> containers;
    for (const row* r : source->rows()) {
      if (static_cast<const integer*>((*r)[0])->value <= 0) continue;
      expected.push_back(rowText(*r));
      containers.push_back(r);
    }
    source->keepOnly([](const row& r) { return static_cast<const integer*>(r[0])->value > 0; });
    std::vector<std::string> kept;
    std::vector<const row*> keptContainers;
    for (const row* r : source->rows()) {
      EXPECT_FALSE(r->inStorage());
      kept.push_back(rowText(*r));
      keptContainers.push_back(r);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_FALSE(source->standsForTable());
    if (!standing) {
      EXPECT_EQ(keptContainers, containers);
    }
  }
  EXPECT_EQ(std::vector<const row*>(t.rows().begin(), t.rows().end()), tableRows);
}

#ifdef RELALG_BLOCKS_ASAN

// A piece is its bytes and no more, and goes with its storage: AddressSanitizer
// reports a read past its end or after the storage went, whether the pieces
// come from chunks or each from operator new.
TEST(StorageDeathTest, AsanReportsMisusedPieces) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        storage s;
        auto* piece = static_cast<volatile char*>(s.take(20));
        static_cast<void>(piece[20]);
      },
      "AddressSanitizer: .*READ of size 1");
  EXPECT_DEATH(
      {
        volatile char* piece = nullptr;
        {
          storage s;
          piece = static_cast<volatile char*>(s.take(16));
        }
        static_cast<void>(piece[0]);
      },
      "AddressSanitizer: heap-use-after-free");
}

#endif

#ifdef RELALG_VALGRIND

// tests/field/memcheck_pools.sh runs this under valgrind.
TEST(MemcheckSeesPools, ReadPastAStoragePiece) {
  if (RUNNING_ON_VALGRIND == 0) GTEST_SKIP() << "needs valgrind";
  storage s;
  auto* piece = static_cast<volatile char*>(s.take(20));
  const unsigned before = VALGRIND_COUNT_ERRORS;
  static_cast<void>(piece[20]);
  EXPECT_EQ(VALGRIND_COUNT_ERRORS, before + 1);
}

#endif

}  // namespace

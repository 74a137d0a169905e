// The storage of loaded tables, and the tables and views over it, with each
// allocation in turn failing: a failure raises std::bad_alloc, leaves what
// was made before it whole, and nothing leaks (the sanitizer builds check).
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../driver/failing_allocator.h"
#include "table/storage.h"
#include "table/table.h"

namespace {

// Stops failing allocations however the test ends.
struct failingFrom {
  explicit failingFrom(std::size_t n) { failingAllocator::failAt(n); }
  ~failingFrom() { failingAllocator::stop(); }
  failingFrom(const failingFrom&) = delete;
  failingFrom& operator=(const failingFrom&) = delete;
};

TEST(StorageOutOfMemory, AFailedTakeChangesNothing) {
  // A few pieces larger than any chunk among many small ones. Each piece
  // is marked at its start and its end, which shows an overlap as well as
  // filling it would.
  constexpr std::size_t takes = 400;
  auto sizeOf = [](std::size_t i) { return i % 61 == 0 ? std::size_t{300000} : 1 + i % 40; };
  auto mark = [](std::size_t i) { return static_cast<unsigned char>(i % 251); };
  for (std::size_t n = 1;; ++n) {
    storage s;
    std::vector<unsigned char*> pieces;
    pieces.reserve(takes);
    bool failed = false;
    {
      const failingFrom failing(n);
      for (std::size_t i = 0; i < takes && !failed; ++i) {
        const std::size_t before = s.reserved();
        try {
          auto* bytes = static_cast<unsigned char*>(s.take(sizeOf(i)));
          bytes[0] = mark(i);
          bytes[sizeOf(i) - 1] = mark(i);
          pieces.push_back(bytes);
        } catch (const std::bad_alloc&) {
          failed = true;
          EXPECT_EQ(s.reserved(), before);
        }
      }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      ASSERT_EQ(pieces[i][0], mark(i)) << "piece " << i << " after failure " << n;
      ASSERT_EQ(pieces[i][sizeOf(i) - 1], mark(i)) << "piece " << i << " after failure " << n;
    }
    // The storage is still usable.
    EXPECT_NE(s.take(8), nullptr);
    if (!failed) break;
  }
}

// Rows of a number and a text of x's, both picked by `number`.
std::pair<int, std::size_t> valuesOf(int number) {
  return {number % 17, static_cast<std::size_t>(number % 23)};
}

std::unique_ptr<row> numberedRow(int number) {
  auto r = std::make_unique<row>();
  r->append(new integer(valuesOf(number).first));
  r->append(new char10(std::string(valuesOf(number).second, 'x')));
  return r;
}

TEST(StorageOutOfMemory, FillKeepsTheRowsCopiedBeforeTheFailure) {
  const schema columns({{"a", "int", ""}, {"b", "char", ""}});
  std::set<std::pair<int, std::size_t>> model;
  for (int i = 0; i < 600; ++i) model.insert(valuesOf(i * 7919));
  for (std::size_t n = 1;; ++n) {
    std::vector<std::unique_ptr<row>> loaded;
    loaded.reserve(600);
    for (int i = 0; i < 600; ++i) loaded.push_back(numberedRow(i * 7919));
    table t("t", columns);
    bool failed = false;
    try {
      const failingFrom failing(n);
      t.fill(std::move(loaded));
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    // What the table holds is the smallest rows of the model, in order.
    auto expected = model.begin();
    for (const row* r : t.rows()) {
      ASSERT_NE(expected, model.end());
      const auto [number, length] = *expected++;
      ASSERT_EQ(rowText(*r), std::to_string(number) + "," + std::string(length, 'x'))
          << "after failure " << n;
    }
    if (!failed) {
      EXPECT_EQ(expected, model.end());
      break;
    }
  }
}

TEST(StorageOutOfMemory, AViewOverATableThatFailsToCopyReleasesItsCopies) {
  table t("t", schema({{"a", "int", ""}, {"b", "char", ""}}));
  std::vector<std::unique_ptr<row>> loaded;
  loaded.reserve(300);
  for (int i = 0; i < 300; ++i) loaded.push_back(numberedRow(i * 31));
  t.fill(std::move(loaded));
  const std::unique_ptr<row> probe = numberedRow(31 * 5);
  const std::vector<const row*> tableRows(t.rows().begin(), t.rows().end());
  for (std::size_t n = 1;; ++n) {
    std::unique_ptr<view> standing = view::over(t);
    bool failed = false;
    try {
      const failingFrom failing(n);
      const unownedValuesRow taken(standing->extract(probe.get()));
      EXPECT_NE(taken, nullptr);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    standing.reset();
    ASSERT_EQ(std::vector<const row*>(t.rows().begin(), t.rows().end()), tableRows);
    if (!failed) break;
  }
}

}  // namespace

#include "table/rowset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The value an element's int gets once the element has left the set. A comparison that meets
// it found a key the set kept after erasing its element, which for rows would read a deleted
// row.
constexpr int gone = INT_MIN;

struct refused {};

// Comparisons left before the next one raises `refused`; negative for no limit.
struct budget {
  long comparisons = -1;
};

// Orders pointers to ints by the ints. Fails the test when it meets an element that has left
// the set, and raises `refused` once `limit` runs out.
struct intLess {
  budget* limit = nullptr;

  bool operator()(const int* a, const int* b) const {
    if (*a == gone || *b == gone) ADD_FAILURE() << "compared an element no longer in the set";
    if (limit != nullptr && limit->comparisons >= 0 && limit->comparisons-- == 0) throw refused{};
    return *a < *b;
  }
};

// std::allocator, except that while `allowed` is not negative, the allocation after `allowed`
// more raises std::bad_alloc.
struct allocations {
  static inline long allowed = -1;
};

template <class U>
struct failingAllocator {
  using value_type = U;
  using is_always_equal = std::true_type;

  U* allocate(std::size_t n) {
    if (allocations::allowed >= 0 && allocations::allowed-- == 0) throw std::bad_alloc();
    return std::allocator<U>().allocate(n);
  }
  void deallocate(U* p, std::size_t n) noexcept { std::allocator<U>().deallocate(p, n); }
};

// A set under test beside a std::set of the same ints. The ints live in `pool`, which keeps
// their addresses; one that leaves the set, or was refused by it, is overwritten with `gone`.
// Every change, also one that raised, is followed by a check of the tree's invariants: always
// while the set holds at most `auditAllBelow` elements, and every `auditPeriod`-th change above,
// where a check costs a pass over thousands of elements.
template <std::size_t capacity, class allocator = std::allocator<int*>>
class model {
 public:
  model() : set(intLess{&limit}) {}
  model(const model&) = delete;
  model& operator=(const model&) = delete;

  // The order in which fill() inserts: ascending leaves every leaf full, the others leave
  // leaves split in halves, as a set built from an unsorted source has.
  enum class order { ascending, descending, shuffled };

  // Inserts 0, 2, 4, ... up to 2 * (count - 1) in `how` order, checking the tree once at the
  // end rather than after every insert, for tests whose subject is what follows.
  void fill(int count, order how = order::ascending) {
    std::vector<int> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = 2 * i;
    if (how == order::descending) std::reverse(values.begin(), values.end());
    if (how == order::shuffled) std::shuffle(values.begin(), values.end(), std::mt19937(count));
    auditing = false;
    for (const int v : values) insert(v);
    auditing = true;
    audit();
  }

  // Inserts `value`; returns false when the comparison or the allocation raised.
  bool insert(int value) {
    int* element = &pool.emplace_back(value);
    bool added = false;
    try {
      added = set.insert(element);
    } catch (const refused&) {
      *element = gone;
      audit();
      return false;
    } catch (const std::bad_alloc&) {
      *element = gone;
      audit();
      return false;
    }
    EXPECT_EQ(added, reference.insert(value).second) << value;
    if (!added) *element = gone;
    audit();
    return true;
  }

  void find(int value) {
    const auto found = set.find(&value);
    const bool present = reference.contains(value);
    ASSERT_EQ(found != set.end(), present) << value;
    if (present) {
      EXPECT_EQ(**found, value);
    }
  }

  void erase(int value) {
    const auto found = set.find(&value);
    ASSERT_EQ(found != set.end(), reference.erase(value) > 0) << value;
    if (found != set.end()) eraseAt(found);
  }

  void eraseFirst() {
    ASSERT_FALSE(reference.empty());
    reference.erase(reference.begin());
    eraseAt(set.begin());
  }

  void eraseLast() {
    ASSERT_FALSE(reference.empty());
    reference.erase(std::prev(reference.end()));
    eraseAt(set.find(set.back()));
  }

  // The same ints in the same order, the ends, and every element found where it is.
  void check(bool findEach) {
    ASSERT_EQ(set.size(), reference.size());
    ASSERT_EQ(set.empty(), reference.empty());
    std::vector<int> held;
    for (const int* element : set) held.push_back(*element);
    ASSERT_EQ(held, std::vector<int>(reference.begin(), reference.end()));
    if (reference.empty()) return;
    EXPECT_EQ(*set.front(), *reference.begin());
    EXPECT_EQ(*set.back(), *reference.rbegin());
    if (!findEach) return;
    for (auto it = set.begin(); it != set.end(); ++it) ASSERT_EQ(set.find(*it), it) << **it;
  }

  // Keeps the elements whose value `keep` accepts, without a comparison. When `answers` is not
  // negative, the test raises after that many answers, and the elements not yet answered for
  // stay.
  template <class test>
  void retain(test&& keep, long answers = -1) {
    struct collector {
      std::vector<int*> elements;
      void operator()(int* element) { elements.push_back(element); }
    } dropped;
    limit.comparisons = 0;
    try {
      set.retainIf(
          [&](const int* element) {
            if (answers >= 0 && answers-- == 0) throw refused{};
            return keep(*element);
          },
          dropped);
    } catch (const refused&) {
      EXPECT_EQ(answers, -1) << "raised only when the answers ran out";
    }
    limit.comparisons = -1;
    for (int* element : dropped.elements) {
      EXPECT_EQ(reference.erase(*element), 1U) << *element;
      *element = gone;
    }
    EXPECT_EQ(set.brokenInvariant(), "") << "after retainIf";
  }

  int smallest() const { return *reference.begin(); }
  int greatest() const { return *reference.rbegin(); }
  std::size_t size() const { return reference.size(); }

  budget limit;

 private:
  static constexpr std::size_t auditAllBelow = 4096;
  static constexpr std::size_t auditPeriod = 97;

  // Checked without a comparison limit, which is the test's and not the check's.
  void audit() {
    ++changes;
    if (!auditing || (set.size() > auditAllBelow && changes % auditPeriod != 0)) return;
    const long left = std::exchange(limit.comparisons, -1);
    EXPECT_EQ(set.brokenInvariant(), "") << "after change " << changes;
    limit.comparisons = left;
  }

  // With no comparison allowed: erase must not compare.
  void eraseAt(typename orderedSet<int*, intLess, capacity, allocator>::iterator at) {
    int* element = *at;
    limit.comparisons = 0;
    set.erase(at);
    limit.comparisons = -1;
    *element = gone;
    audit();
  }

  std::size_t changes = 0;
  bool auditing = true;
  std::deque<int> pool;
  orderedSet<int*, intLess, capacity, allocator> set;
  std::set<int> reference;
};

// Runs every kind of operation on a set of about `count` elements, checking the contents every
// `checkEvery` steps: ascending inserts, random inserts, finds and erases, a queue that appends
// at the end and erases the first, emptying by erase(begin()), and emptying in random order.
template <std::size_t capacity>
void exercise(unsigned seed, int count, int checkEvery) {
  model<capacity> m;
  std::mt19937 random(seed);
  const auto below = [&random](int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
  };
  const int findEvery = 20 * checkEvery;
  int step = 0;
  const auto check = [&] {
    // A broken tree is not worth driving on: its next failures only repeat the first.
    ASSERT_FALSE(::testing::Test::HasFailure()) << "at step " << step;
    ++step;
    if (step % checkEvery == 0) {
      ASSERT_NO_FATAL_FAILURE(m.check(step % findEvery == 0));
    }
  };

  for (int i = 0; i < count; ++i) {
    m.insert(2 * i);
    if (below(10) == 0) m.insert(2 * i);
    ASSERT_NO_FATAL_FAILURE(check());
  }
  ASSERT_NO_FATAL_FAILURE(m.check(true));

  for (int i = 0; i < 4 * count; ++i) {
    const int value = below(4 * count);
    switch (below(8)) {
      case 0:
      case 1:
      case 2:
        m.insert(value);
        break;
      case 3:
      case 4:
        ASSERT_NO_FATAL_FAILURE(m.erase(value));
        break;
      case 5:
        if (m.size() > 0) {
          ASSERT_NO_FATAL_FAILURE(m.eraseFirst());
        }
        break;
      case 6:
        if (m.size() > 0) {
          ASSERT_NO_FATAL_FAILURE(m.eraseLast());
        }
        break;
      default:
        ASSERT_NO_FATAL_FAILURE(m.find(value));
    }
    ASSERT_NO_FATAL_FAILURE(check());
  }
  ASSERT_NO_FATAL_FAILURE(m.check(true));

  for (int i = 0; i < 2 * count; ++i) {
    m.insert(m.size() > 0 ? m.greatest() + 1 + below(3) : 0);
    if (m.size() > 1) {
      ASSERT_NO_FATAL_FAILURE(m.eraseFirst());
    }
    if (m.size() > 1 && below(4) == 0) {
      ASSERT_NO_FATAL_FAILURE(m.eraseFirst());
    }
    ASSERT_NO_FATAL_FAILURE(check());
  }
  ASSERT_NO_FATAL_FAILURE(m.check(true));

  while (m.size() > 0) {
    ASSERT_NO_FATAL_FAILURE(m.eraseFirst());
    ASSERT_NO_FATAL_FAILURE(check());
  }
  ASSERT_NO_FATAL_FAILURE(m.check(true));

  for (int i = 0; i < count; ++i) m.insert(below(2 * count));
  ASSERT_NO_FATAL_FAILURE(m.check(true));
  while (m.size() > 0) {
    ASSERT_NO_FATAL_FAILURE(m.erase(m.smallest() + below(m.greatest() - m.smallest() + 1)));
    ASSERT_NO_FATAL_FAILURE(check());
  }
  ASSERT_NO_FATAL_FAILURE(m.check(true));
}

TEST(RowSet, MatchesStdSetWithSmallNodes) {
  for (unsigned seed = 1; seed <= 4; ++seed) ASSERT_NO_FATAL_FAILURE(exercise<4>(seed, 1500, 7));
  ASSERT_NO_FATAL_FAILURE(exercise<5>(5, 1500, 7));
}

// Filling the gaps of a set built in order splits full nodes, leaves and
// inner ones, at every position, the last child of a full inner node
// included: under the sanitizers this shows that no split reaches past the
// end of a node's arrays.
TEST(RowSet, FillingGapsSplitsFullNodesAtEveryPosition) {
  model<4> m;
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(m.insert(4 * i));
  for (int step : {2, 1, 3})
    for (int i = 399; i >= 0; --i) ASSERT_TRUE(m.insert(4 * i + step));
  ASSERT_NO_FATAL_FAILURE(m.check(true));
  model<128> large;
  for (int i = 0; i < 40000; ++i) ASSERT_TRUE(large.insert(2 * i));
  for (int i = 0; i < 40000; ++i) ASSERT_TRUE(large.insert(2 * i + 1));
  ASSERT_NO_FATAL_FAILURE(large.check(false));
}

TEST(RowSet, MatchesStdSetWithFullSizeNodes) {
  ASSERT_NO_FATAL_FAILURE(exercise<128>(6, 20000, 101));
}

TEST(RowSet, RaisingComparisonLeavesTheSetUnchanged) {
  model<4> m;
  std::mt19937 random(7);
  const auto below = [&random](int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
  };
  for (int i = 0; i < 3000; ++i) {
    // Greater values take the single comparison of an append; the rest take a descent.
    const int value = below(2) == 0 ? m.size() > 0 ? m.greatest() + 1 : 0 : below(6000);
    m.limit.comparisons = below(30);
    const bool inserted = m.insert(value);
    m.limit.comparisons = below(30);
    bool found = false;
    try {
      m.find(below(6000));
      found = true;
    } catch (const refused&) {
    }
    m.limit.comparisons = -1;
    if (!inserted || !found || i % 50 == 0) {
      ASSERT_NO_FATAL_FAILURE(m.check(i % 50 == 0));
    }
  }
  EXPECT_GT(m.size(), 500U);
}

TEST(RowSet, FailingAllocationLeavesTheSetUnchanged) {
  model<4, failingAllocator<int*>> m;
  std::mt19937 random(8);
  const auto below = [&random](int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
  };
  for (int i = 0; i < 4000; ++i) {
    // Ascending values split at the right end, the others in the middle; either may split
    // every node up to the root.
    const int value = i < 2000 ? 3 * i : below(6000);
    allocations::allowed = below(4);
    const bool inserted = m.insert(value);
    allocations::allowed = -1;
    if (!inserted) {
      ASSERT_NO_FATAL_FAILURE(m.check(i % 10 == 0));
      ASSERT_TRUE(m.insert(value));
    }
  }
  ASSERT_NO_FATAL_FAILURE(m.check(true));
}

// Which elements a retain test keeps, from an element's value and the number of elements
// first put in the set (0, 2, 4, ... 2 * (n - 1)).
struct retainCase {
  const char* name;
  bool (*keep)(int value, int n);

  std::string testName() const { return name; }
  bool keeps(int value, int n) const { return keep(value, n); }
};

class RowSetRetain : public testing::TestWithParam<retainCase> {};

// Keeping some elements in place leaves a sound tree of the kept ones, for every size from a
// single leaf to several levels, over full leaves and half-full ones, and when the test raises
// halfway; the set then grows and shrinks on as any other.
TEST_P(RowSetRetain, KeepsTheAcceptedElementsInPlace) {
  using order = model<4>::order;
  for (const int n : {1, 2, 3, 4, 5, 9, 17, 33, 130, 600, 5000}) {
    for (const order how : {order::ascending, order::descending, order::shuffled}) {
      for (const long answers : {-1L, static_cast<long>(n / 2)}) {
        SCOPED_TRACE("n " + std::to_string(n) + ", order " + std::to_string(static_cast<int>(how)) +
                     ", answers " + std::to_string(answers));
        model<4> m;
        m.fill(n, how);
        const auto keep = [&](int v) { return GetParam().keeps(v, n); };
        ASSERT_NO_FATAL_FAILURE(m.retain(keep, answers));
        ASSERT_NO_FATAL_FAILURE(m.check(true));
        for (int i = 0; i < n; ++i) m.insert(2 * i + 1);
        for (int i = 0; i < n / 2; ++i) ASSERT_NO_FATAL_FAILURE(m.erase(4 * i + 1));
        ASSERT_NO_FATAL_FAILURE(m.check(true));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kept, RowSetRetain,
    testing::Values(retainCase{"all", [](int, int) { return true; }},
                    retainCase{"none", [](int, int) { return false; }},
                    retainCase{"everySecond", [](int v, int) { return v % 4 == 0; }},
                    retainCase{"theFrontHalf", [](int v, int n) { return v < n; }},
                    retainCase{"theLast", [](int v, int n) { return v >= 2 * n - 2; }},
                    retainCase{"theTwoEnds", [](int v, int n) { return v == 2 * n - 2 || v == 0; }},
                    // About one in five, scattered.
                    retainCase{"scattered",
                               [](int v, int) {
                                 return (static_cast<unsigned>(v) * 2654435761U >> 13) % 5 == 0;
                               }}),
    [](const testing::TestParamInfo<retainCase>& c) { return c.param.testName(); });

TEST(RowSet, RetainOverFullSizeNodesKeepsTwoThirds) {
  using order = model<128>::order;
  for (const order how : {order::ascending, order::shuffled}) {
    model<128> large;
    large.fill(100000, how);
    ASSERT_NO_FATAL_FAILURE(large.retain([](int v) { return v % 3 != 0; }));
    ASSERT_NO_FATAL_FAILURE(large.check(false));
  }
  // Everything kept from the two half-full leaves of 129 elements inserted out of order.
  model<128> split;
  split.fill(129, order::descending);
  ASSERT_NO_FATAL_FAILURE(split.retain([](int) { return true; }));
  ASSERT_NO_FATAL_FAILURE(split.check(true));
}

TEST(RowSet, MovingTakesTheElements) {
  int values[] = {3, 1, 2};
  orderedSet<int*, intLess, 4> from;
  for (int& v : values) from.insert(&v);
  orderedSet<int*, intLess, 4> to(std::move(from));
  EXPECT_EQ(to.size(), 3U);
  // A moved-from set is promised empty and usable.
  // NOLINTBEGIN(bugprone-use-after-move)
  EXPECT_TRUE(from.empty());
  EXPECT_EQ(from.begin(), from.end());
  from.insert(&values[0]);
  to = std::move(from);
  // NOLINTEND(bugprone-use-after-move)
  EXPECT_EQ(to.size(), 1U);
  EXPECT_EQ(*to.begin(), &values[0]);
}

// A row of integer values.
std::unique_ptr<row> numbers(const std::vector<int>& values) {
  auto r = std::make_unique<row>();
  for (int v : values) r->append(new integer(v));
  return r;
}

std::string text(const row* r) {
  std::string out;
  for (std::size_t i = 0; i < r->size(); ++i) {
    if (i > 0) out += ',';
    out += (*r)[i]->toString();
  }
  return out;
}

std::vector<const row*> held(const rowSet& set) {
  std::vector<const row*> out;
  for (const row* r : set) out.push_back(r);
  return out;
}

TEST(RowSet, HoldsRowsInRowOrder) {
  std::vector<std::unique_ptr<row>> rows;
  rowSet set;
  for (int i = 299; i >= 0; --i) {
    rows.push_back(numbers({i % 100, i}));
    ASSERT_TRUE(set.insert(rows.back().get()));
  }
  const std::vector<const row*> order = held(set);
  ASSERT_EQ(order.size(), 300U);
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_TRUE(rowLess()(order[i - 1], order[i]));

  const std::unique_ptr<row> twin = numbers({5, 105});
  EXPECT_FALSE(set.insert(twin.get()));
  const auto found = set.find(twin.get());
  ASSERT_NE(found, set.end());
  EXPECT_EQ(text(*found), "5,105");
  EXPECT_NE(*found, twin.get());

  set.erase(found);
  EXPECT_EQ(set.find(twin.get()), set.end());
  for (row* r : set) EXPECT_NE(text(r), "5,105");
  EXPECT_EQ(text(set.front()), "0,0");
  EXPECT_EQ(text(set.back()), "99,299");
}

TEST(RowSet, RowsOfOtherClassesRaiseAndChangeNothing) {
  std::vector<std::unique_ptr<row>> rows;
  rowSet set;
  for (int i = 0; i < 300; ++i) {
    rows.push_back(numbers({i, i}));
    set.insert(rows.back().get());
  }
  const std::vector<const row*> before = held(set);

  // Its first value passes every comparison down the tree; its second meets row (150, 150).
  auto mixed = std::make_unique<row>();
  mixed->append(new integer(150));
  mixed->append(new char10("x"));
  EXPECT_THROW(set.insert(mixed.get()), field::EType);
  EXPECT_THROW(set.find(mixed.get()), field::EType);
  auto word = std::make_unique<row>();
  word->append(new char10("x"));
  EXPECT_THROW(set.insert(word.get()), field::EType);  // against the last row
  EXPECT_EQ(held(set), before);

  const std::unique_ptr<row> next = numbers({300, 300});
  EXPECT_TRUE(set.insert(next.get()));
  EXPECT_EQ(set.size(), 301U);
  EXPECT_EQ(set.back(), next.get());
}

}  // namespace

namespace {

// What an append() compares besides its own none: the assertion that the element is greater
// than back(), in a build that keeps assertions.
#ifdef NDEBUG
constexpr long appendChecks = 0;
#else
constexpr long appendChecks = 1;
#endif

TEST(RowSet, AppendWithoutComparingKeepsOrderAndLetsTheSetGrowOn) {
  std::deque<int> values;
  // Any comparison beyond the assertion's one for each append to a set that is not empty raises:
  // append must make none of its own.
  budget none{999 * appendChecks};
  orderedSet<int*, intLess, 4> set(intLess{&none});
  for (int i = 0; i < 1000; ++i) set.append(&values.emplace_back(2 * i));
  none.comparisons = -1;
  ASSERT_EQ(set.size(), 1000U);
  int expected = 0;
  for (const int* element : set) {
    EXPECT_EQ(*element, expected);
    expected += 2;
  }
  // The appended set is an ordinary one: it finds, inserts between and erases.
  int odd = 501;
  EXPECT_TRUE(set.insert(&odd));
  int twin = 500;
  EXPECT_FALSE(set.insert(&twin));
  EXPECT_EQ(**set.find(&odd), 501);
  set.erase(set.find(&odd));
  while (!set.empty()) set.erase(set.begin());
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST

using smallSet = orderedSet<int*, intLess, 4>;

// A misuse of a set that holds 1 and 2, and the assertion message it must abort with.
struct misuse {
  const char* what;
  void (*act)(smallSet& set);
  const char* message;
};

int one = 1;
int twinOfTwo = 2;

TEST(RowSetDeathTest, BrokenPreconditionsAbort) {
  const misuse cases[] = {
      {"append an equal element", [](smallSet& set) { set.append(&twinOfTwo); },
       "greater than back"},
      {"append a smaller element", [](smallSet& set) { set.append(&one); }, "greater than back"},
      {"erase end()", [](smallSet& set) { set.erase(set.end()); }, "not end"},
      {"erase another set's element",
       [](smallSet& set) {
         smallSet other;
         other.insert(&one);
         set.erase(other.begin());
       },
       "iterator of this set"},
      {"read front() of an empty set",
       [](smallSet& set) {
         set.clear();
         static_cast<void>(set.front());
       },
       "front\\(\\) needs an element"},
      {"read back() of an empty set",
       [](smallSet& set) {
         set.clear();
         static_cast<void>(set.back());
       },
       "back\\(\\) needs an element"},
      {"dereference end()", [](smallSet& set) { static_cast<void>(*set.end()); }, "no element"},
      {"step past end()",
       [](smallSet& set) {
         auto at = set.end();
         ++at;
       },
       "no successor"},
  };
  for (const misuse& c : cases) {
    int two = 2;
    smallSet set;
    set.insert(&one);
    set.insert(&two);
    EXPECT_DEATH(c.act(set), c.message) << c.what;
  }
}

#endif

// Debug builds and the sanitizer builds, whatever their optimisation, keep
// the asserts: there a broken precondition must abort with its message.
TEST(RowSetDeathTest, AssertsFireInTheBuildsThatKeepThem) {
#if !defined(RELALG_ASSERTS_PROMISED)
  GTEST_SKIP() << "an optimised build without asserts";
#elif defined(NDEBUG)
  ADD_FAILURE() << "NDEBUG is defined in a build that must keep its asserts";
#else
  orderedSet<int*, intLess, 4> set;
  EXPECT_DEATH(static_cast<void>(set.front()), "front\\(\\) needs an element");
#endif
}

}  // namespace

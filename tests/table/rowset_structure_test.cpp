#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "table/rowset.h"

// Reaches the nodes of a set, so that a test can damage them.
template <class set>
struct orderedSetAccess {
  static auto& root(set& s) { return s.root; }
  static auto& head(set& s) { return s.head; }
  static auto& tail(set& s) { return s.tail; }
  static auto& total(set& s) { return s.total; }
  // The inner node or the leaf reached from the root through children[i] for each i of `path`.
  static auto* inner(set& s, std::initializer_list<int> path) {
    return static_cast<typename set::inner*>(reach(s, path));
  }
  static auto* leaf(set& s, std::initializer_list<int> path) {
    return static_cast<typename set::leaf*>(reach(s, path));
  }

 private:
  static typename set::node* reach(set& s, std::initializer_list<int> path) {
    typename set::node* n = s.root;
    for (const int i : path) n = static_cast<typename set::inner*>(n)->children[i];
    return n;
  }
};

namespace {

struct byValue {
  bool operator()(const int* a, const int* b) const { return *a < *b; }
};

using repair = std::function<void()>;

template <class V>
repair change(V& slot, std::type_identity_t<V> value) {
  V old = std::exchange(slot, value);
  return [&slot, old] { slot = old; };
}

template <class V>
repair swapped(V& a, V& b) {
  std::swap(a, b);
  return [&a, &b] { std::swap(a, b); };
}

// 0, 2, 4, ... 398 appended at capacity 6: leaves of six elements but the last, of two, under
// inner nodes of five children but the last on each level, four levels in all. The inner nodes
// at paths {0} and {1, 0} are not on the path to the last element.
struct tree {
  using set = orderedSet<int*, byValue, 6>;

  tree() : values(200) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = static_cast<int>(2 * i);
      s.append(&values[i]);
    }
  }

  // An int equal to `value` that the set does not hold.
  int* twinOf(int value) {
    twin = value;
    return &twin;
  }

  std::vector<int> values;
  int twin = 0;
  set s;
};

using inside = orderedSetAccess<tree::set>;

// A way to damage a tree, undone by what it returns, and what brokenInvariant() must then say.
struct damage {
  const char* what;
  repair (*apply)(tree& t);
  const char* report;
};

TEST(RowSetStructure, EachKindOfDamageIsReported) {
  const damage cases[] = {
      {"two elements of a leaf swapped",
       [](tree& t) {
         auto* l = inside::leaf(t.s, {0, 0, 0});
         return swapped(l->elements[1], l->elements[2]);
       },
       "strictly ascending"},
      {"elements swapped across leaves",
       [](tree& t) {
         return swapped(inside::leaf(t.s, {0, 0, 0})->elements[5],
                        inside::leaf(t.s, {0, 0, 1})->elements[0]);
       },
       "strictly ascending"},
      {"an element beside an equal one",
       [](tree& t) {
         auto* l = inside::leaf(t.s, {0, 0, 1});
         return change(l->elements[2], t.twinOf(*l->elements[1]));
       },
       "strictly ascending"},
      {"a key replaced by an equal int the set does not hold",
       [](tree& t) {
         auto* in = inside::inner(t.s, {0, 0});
         return change(in->keys[1], t.twinOf(*in->keys[1]));
       },
       "key is not the first element"},
      {"two keys swapped",
       [](tree& t) {
         auto* in = inside::inner(t.s, {0, 0});
         return swapped(in->keys[0], in->keys[1]);
       },
       "key is not the first element"},
      {"parent links of leaves under different parents swapped",
       [](tree& t) {
         return swapped(inside::leaf(t.s, {0, 0, 0})->parent, inside::leaf(t.s, {0, 1, 0})->parent);
       },
       "parent link"},
      {"leaf links swapped",
       [](tree& t) {
         return swapped(inside::leaf(t.s, {0, 0, 0})->next, inside::leaf(t.s, {0, 0, 1})->next);
       },
       "leaf chain leaves out or reorders"},
      {"the last leaf linked on",
       [](tree& t) { return change(inside::tail(t.s)->next, inside::head(t.s)); },
       "goes on past the last leaf"},
      {"the head on the last leaf",
       [](tree& t) { return change(inside::head(t.s), inside::tail(t.s)); },
       "head is not the first leaf"},
      {"the tail on the first leaf",
       [](tree& t) { return change(inside::tail(t.s), inside::head(t.s)); },
       "tail is not the last leaf"},
      {"the size one too large", [](tree& t) { return change(inside::total(t.s), t.s.size() + 1); },
       "size differs"},
      {"a leaf off the last path underfull",
       [](tree& t) {
         return change(inside::leaf(t.s, {0, 0, 1})->count, 2U);
       },
       "underfull"},
      {"an inner node off the last path underfull",
       [](tree& t) {
         return change(inside::inner(t.s, {1, 0})->count, 2U);
       },
       "underfull"},
      {"a leaf holding more than fit",
       [](tree& t) {
         return change(inside::leaf(t.s, {0, 0, 0})->count, 7U);
       },
       "more entries than fit"},
      {"the root with one child", [](tree& t) { return change(inside::root(t.s)->count, 1U); },
       "fewer than two children"},
      {"the last leaf empty", [](tree& t) { return change(inside::tail(t.s)->count, 0U); },
       "holds no elements"},
      {"a leaf and an inner node of the level above swapped",
       [](tree& t) {
         auto& upper = inside::inner(t.s, {0})->children[1];
         auto& lower = inside::inner(t.s, {1, 0})->children[0];
         repair places = swapped(upper, lower);
         repair parents = swapped(upper->parent, lower->parent);
         return repair([places, parents] {
           parents();
           places();
         });
       },
       "leaves lie at different depths"},
  };
  tree t;
  for (const damage& c : cases) {
    ASSERT_EQ(t.s.brokenInvariant(), "") << "before: " << c.what;
    const repair undo = c.apply(t);
    EXPECT_PRED_FORMAT2(::testing::IsSubstring, c.report, t.s.brokenInvariant()) << c.what;
    undo();
  }
  EXPECT_EQ(t.s.brokenInvariant(), "");
}

TEST(RowSetStructure, AnEmptySetHoldsNoNode) {
  tree t;
  tree::set empty;
  EXPECT_EQ(empty.brokenInvariant(), "");
  EXPECT_EQ(empty.memoryBytes(), 0U);
  const std::string report = "an empty tree keeps a head, a tail or a size";
  const repair sized = change(inside::total(empty), std::size_t{1});
  EXPECT_EQ(empty.brokenInvariant(), report);
  sized();
  const repair headed = change(inside::head(empty), inside::head(t.s));
  EXPECT_EQ(empty.brokenInvariant(), report);
  headed();
  EXPECT_EQ(empty.brokenInvariant(), "");
}

// The nodes of a set of `n` elements built in ascending order, where a split keeps the left
// leaf full and the left inner node one child short of full: full leaves but the last, and on
// each level above, inner nodes of capacity - 1 children but the last, which holds 2 to
// capacity.
struct shape {
  shape(std::size_t n, std::size_t capacity) : leaves((n + capacity - 1) / capacity) {
    for (std::size_t level = leaves; level > 1;) {
      level = (level - 1 + capacity - 2) / (capacity - 1);
      inners += level;
    }
  }

  std::size_t bytes(std::size_t leafBytes, std::size_t innerBytes) const {
    return leaves * leafBytes + inners * innerBytes;
  }

  std::size_t leaves;
  std::size_t inners = 0;
};

// Grows `s` by insert() or append() through `elements`, which ascend, and checks memoryBytes()
// against the shape at every size when `everySize`, else at the last, which must exceed capacity
// + 1. A leaf's and an inner node's bytes are read off the set with one leaf and with two; each
// must hold at least its entries, all pointers: a leaf's elements and link, an inner node's
// children and keys.
template <class set, class element>
void growAndMeasure(set& s, std::size_t capacity, const std::vector<element>& elements,
                    bool byInsert, bool everySize) {
  std::size_t leafBytes = 0;
  std::size_t innerBytes = 0;
  for (std::size_t n = 1; n <= elements.size(); ++n) {
    if (byInsert) {
      ASSERT_TRUE(s.insert(elements[n - 1])) << n;
    } else {
      s.append(elements[n - 1]);
    }
    if (n == 1) {
      leafBytes = s.memoryBytes();
      ASSERT_GE(leafBytes, (capacity + 1) * sizeof(void*));
    } else if (n == capacity + 1) {
      innerBytes = s.memoryBytes() - 2 * leafBytes;
      ASSERT_GE(innerBytes, (2 * capacity - 1) * sizeof(void*));
    } else if (everySize || n == elements.size()) {
      ASSERT_EQ(s.memoryBytes(), shape(n, capacity).bytes(leafBytes, innerBytes)) << n;
    }
  }
  EXPECT_EQ(s.brokenInvariant(), "");
}

template <std::size_t capacity>
void checkFill(std::size_t n) {
  using set = orderedSet<int*, byValue, capacity>;
  std::vector<int> values(n);
  std::vector<int*> elements;
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = static_cast<int>(i);
    elements.push_back(&values[i]);
  }
  for (const bool byInsert : {false, true}) {
    SCOPED_TRACE(byInsert ? "insert" : "append");
    set s;
    ASSERT_NO_FATAL_FAILURE(growAndMeasure(s, capacity, elements, byInsert, true));
  }
}

TEST(RowSetStructure, AscendingBuildsFillEveryNodeButTheLast) {
  ASSERT_NO_FATAL_FAILURE(checkFill<4>(3000));
  ASSERT_NO_FATAL_FAILURE(checkFill<5>(3000));
  ASSERT_NO_FATAL_FAILURE(checkFill<128>(40000));
}

TEST(RowSetStructure, AMillionRowsBuiltInOrderCostAboutEightBytesEach) {
  constexpr std::size_t n = 1000000;
  std::vector<std::unique_ptr<row>> rows;
  std::vector<row*> elements;
  rows.reserve(n);
  elements.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    rows.push_back(std::make_unique<row>());
    rows.back()->append(new integer(static_cast<int>(i)));
    elements.push_back(rows.back().get());
  }
  for (const bool byInsert : {false, true}) {
    SCOPED_TRACE(byInsert ? "insert" : "append");
    rowSet s;
    ASSERT_NO_FATAL_FAILURE(growAndMeasure(s, 128, elements, byInsert, false));
    EXPECT_LE(static_cast<double>(s.memoryBytes()) / n, 8.5) << s.memoryBytes();
  }
}

}  // namespace

#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "table/row.h"

// An ordered, duplicate-free set of small trivially copyable values, made for the row pointers
// of a table, which reach millions. It is a B+tree: the elements lie in sorted arrays in the
// leaves, the leaves are linked in order, and the inner nodes hold only the keys that guide a
// search. Compared with a red-black tree this saves the node per element (about 8.3 bytes per
// pointer instead of 48 for a set built in ascending order) and iteration walks arrays instead
// of chasing pointers.
//
// Order: `less` decides, and two elements are equal when neither is less than the other. It may
// raise; when it does, in insert() or find(), the set is unchanged and valid, because both make
// every comparison before they change anything. erase() and clear() make no comparison.
//
// Ownership: the set owns its nodes, which come from `allocator` (stateless, as std::allocator
// is) and are freed by erase(), clear() and the destructor. It never owns, frees or reads what
// its elements point to other than through `less`.
//
// Invalidation: every insert(), append(), erase() and clear() invalidates every iterator.
//
// Costs, for n elements and nodes of `capacity` entries (height about log n / log capacity):
// - insert(): when the set is empty or the element is greater than back(), one comparison
//   (none when empty) and no descent; otherwise about log2 n comparisons. A full node is split
//   in two halves, except at the right end of the set, where the left node is kept full, so
//   that a set built in ascending order has full leaves. append() is the same without the
//   comparison, for elements the caller knows to be greater than back().
// - find(): about log2 n comparisons.
// - erase(): no comparisons. Moves up to `capacity` elements within the leaf; an underfull
//   node is merged with a neighbour or shares its entries evenly, which may repeat up to the
//   root and keeps every node but those at the right end at least half full. Repeated
//   erase(begin()) costs amortised O(capacity) element moves, done as plain memory moves.
// - begin(), end(), size(), empty(), front(), back(): O(1). clear(): O(n / capacity).
//
// Copying is deleted; moving is allowed and leaves the source empty.
template <class T, class less, std::size_t capacity = 128, class allocator = std::allocator<T>>
class orderedSet {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as plain bytes");
  static_assert(capacity >= 4,
                "splits must leave two children per inner node, two elements per leaf");
  static_assert(capacity <= std::numeric_limits<std::uint32_t>::max() / 2,
                "entry counts are 32-bit");
  static_assert(std::allocator_traits<allocator>::is_always_equal::value,
                "nodes are freed by an allocator made afresh");

  struct leaf;

 public:
  // What find() looks for: a pointer to const when the elements are pointers, so that a const
  // row can be looked up without a cast.
  using key = std::conditional_t<std::is_pointer_v<T>, const std::remove_pointer_t<T>*, T>;

  // A forward iterator over the elements in ascending order; *it is the element.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    iterator() = default;

    reference operator*() const {
      assert(at != nullptr && "end() has no element");
      return at->elements[index];
    }
    iterator& operator++() {
      assert(at != nullptr && "end() has no successor");
      if (++index == at->count) {
        at = at->next;
        index = 0;
      }
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const = default;

   private:
    friend class orderedSet;
    iterator(leaf* in, std::uint32_t position) : at(in), index(position) {}

    // end() is the null leaf: the last element steps onto the last leaf's null link.
    leaf* at = nullptr;
    std::uint32_t index = 0;
  };
  using const_iterator = iterator;

  orderedSet() = default;
  explicit orderedSet(less ordering) : order(ordering) {}
  ~orderedSet() { clear(); }
  orderedSet(const orderedSet&) = delete;
  orderedSet& operator=(const orderedSet&) = delete;
  orderedSet(orderedSet&& other) noexcept
      : order(other.order),
        root(std::exchange(other.root, nullptr)),
        head(std::exchange(other.head, nullptr)),
        tail(std::exchange(other.tail, nullptr)),
        total(std::exchange(other.total, 0)) {}
  orderedSet& operator=(orderedSet&& other) noexcept {
    if (this != &other) {
      clear();
      order = other.order;
      root = std::exchange(other.root, nullptr);
      head = std::exchange(other.head, nullptr);
      tail = std::exchange(other.tail, nullptr);
      total = std::exchange(other.total, 0);
    }
    return *this;
  }

  // Adds `element` unless an equal one is present; returns whether it did. Raises what `less`
  // or the allocator raises, leaving the set unchanged.
  bool insert(T element) {
    if (root == nullptr || order(back(), element)) {
      addLast(element);
      return true;
    }
    leaf* in = leafFor(element);
    const std::uint32_t position = lowerBound(in, element);
    if (position < in->count && !order(element, in->elements[position])) return false;
    place(in, position, element, false);
    return true;
  }

  // Adds `element` after all others without a comparison: the caller knows
  // that it is greater than back(), as when copying another set in order.
  // Raises what the allocator raises, leaving the set unchanged. Builds with assertions compare
  // it with back() to check.
  void append(T element) {
    assert((root == nullptr || order(back(), element)) &&
           "append() needs an element greater than back()");
    addLast(element);
  }

  // The element equal to `k`, or end(). Raises what `less` raises.
  iterator find(key k) const {
    if (root == nullptr) return end();
    leaf* in = leafFor(k);
    const std::uint32_t position = lowerBound(in, k);
    if (position == in->count || order(k, in->elements[position])) return end();
    return iterator(in, position);
  }

  // Removes the element at `at`, which must be a valid iterator other than end().
  void erase(iterator at) noexcept {
    assert(at.at != nullptr && "erase() needs an element, not end()");
    assert(holds(at.at) && at.index < at.at->count && "erase() needs an iterator of this set");
    if (total == 1) {
      clear();
      return;
    }
    leaf* in = at.at;
    std::copy(in->elements + at.index + 1, in->elements + in->count, in->elements + at.index);
    --in->count;
    --total;
    // The erased element was the key in front of this leaf, which its new first element takes
    // over. A leaf left empty is the last one, and rebalance() drops its key with it.
    if (at.index == 0 && in != head && in->count > 0) replaceKey(in, in->elements[0]);
    rebalance(in);
  }

  // Keeps the elements for which keep(e) holds, in order and in the set's own nodes, and hands
  // every other element to drop(e), which must not raise: the kept elements move forward over
  // the dropped ones, the leaves left empty are freed and the inner nodes are laid out again,
  // without allocating. When keep() raises, the elements it has not answered for are kept too,
  // the set is whole, and the error passes. O(n) element moves and no comparison.
  template <class test, class dropper>
  void retainIf(test&& keep, dropper&& drop) {
    if (root == nullptr) return;
    // The write position never passes the read position: leaves hold at most `capacity`
    // elements, and each one read is written once at most.
    leaf* to = head;
    std::uint32_t at = 0;
    std::size_t kept = 0;
    // A leaf the writes have filled gets its new count as they leave it: it may have held
    // fewer, as any leaf but those built by appends may.
    auto put = [&](T element) {
      if (at == capacity) {
        to->count = capacity;
        to = to->next;
        at = 0;
      }
      to->elements[at++] = element;
      ++kept;
    };
    leaf* from = head;
    std::uint32_t index = 0;
    try {
      for (; from != nullptr; from = from->next, index = 0) {
        for (; index < from->count; ++index) {
          const T element = from->elements[index];
          if (keep(element))
            put(element);
          else
            drop(element);
        }
      }
    } catch (...) {
      for (; from != nullptr; from = from->next, index = 0)
        for (; index < from->count; ++index) put(from->elements[index]);
      relayout(to, at, kept);
      throw;
    }
    relayout(to, at, kept);
  }

  void clear() noexcept {
    if (root != nullptr) freeTree(root);
    root = nullptr;
    head = tail = nullptr;
    total = 0;
  }

  iterator begin() const noexcept { return iterator(head, 0); }
  iterator end() const noexcept { return iterator(); }
  bool empty() const noexcept { return total == 0; }
  std::size_t size() const noexcept { return total; }
  // The smallest and the greatest element; the set must not be empty.
  T front() const {
    assert(!empty() && "front() needs an element");
    return head->elements[0];
  }
  T back() const {
    assert(!empty() && "back() needs an element");
    return tail->elements[tail->count - 1];
  }

  // Describes the first broken invariant of the tree, or returns an empty string when it is
  // sound; tests call it after every change. It visits every node, recursing as deep as the tree
  // is high, gives `less` only elements the set holds, each with the one before it, and raises
  // what `less` raises.
  std::string brokenInvariant() const {
    if (root == nullptr) {
      if (head != nullptr || tail != nullptr || total != 0) {
        return "an empty tree keeps a head, a tail or a size";
      }
      return {};
    }
    audit walk{head};
    const T* smallest = nullptr;
    std::string flaw = checkSubtree(root, nullptr, 1, true, walk, smallest);
    if (!flaw.empty()) return flaw;
    if (walk.expected != nullptr) return "the leaf chain goes on past the last leaf";
    if (walk.last != tail) return "the tail is not the last leaf";
    if (walk.elements != total) return "the size differs from the number of elements held";
    return {};
  }

  // The bytes that the nodes take, without the allocator's own overhead, to measure what an
  // element costs. O(n / capacity).
  std::size_t memoryBytes() const noexcept { return root == nullptr ? 0 : bytesUnder(root); }

 private:
  // Fewer entries than this make a node underfull, to be merged or refilled on erase. Only the
  // nodes on the path to the last element may stay below it, as appends leave them; with at
  // least two elements in every other leaf, only the last leaf can be emptied by an erase.
  static constexpr std::uint32_t minimum = capacity / 2;
  // Every inner node has at least two children, so a tree of h levels holds at least 2^(h-1)
  // elements: a split never needs more new inner nodes than this.
  static constexpr std::size_t maxHeight = std::numeric_limits<std::size_t>::digits;

  struct inner;
  struct node {
    explicit node(bool leafNode) : isLeaf(leafNode) {}

    inner* parent = nullptr;
    std::uint32_t count = 0;  // elements of a leaf, children of an inner node
    const bool isLeaf;
  };
  struct leaf : node {
    leaf() : node(true) {}

    leaf* next = nullptr;
    T elements[capacity] = {};
  };
  // keys[i] is the smallest element under children[i + 1]. Keys are always elements still in
  // the set, never copies of erased ones: the caller may delete a row right after erasing it,
  // and a search compares against keys.
  struct inner : node {
    inner() : node(false) {}

    T keys[capacity - 1] = {};
    node* children[capacity] = {};
  };

  // Tests damage trees through it, to see that brokenInvariant() reports each kind of damage.
  template <class>
  friend struct orderedSetAccess;

  using leafAllocator = typename std::allocator_traits<allocator>::template rebind_alloc<leaf>;
  using innerAllocator = typename std::allocator_traits<allocator>::template rebind_alloc<inner>;

  // makeLeaf() stays out of line because GCC, seeing a leaf's size where the set is destroyed,
  // warns about the inner-node branch of freeTree() that it cannot rule out.
  [[gnu::noinline]] static leaf* makeLeaf() {
    leafAllocator memory;
    return ::new (std::allocator_traits<leafAllocator>::allocate(memory, 1)) leaf;
  }
  static inner* makeInner() {
    innerAllocator memory;
    return ::new (std::allocator_traits<innerAllocator>::allocate(memory, 1)) inner;
  }
  static void freeNode(node* n) noexcept {
    if (n->isLeaf) {
      leafAllocator memory;
      std::allocator_traits<leafAllocator>::deallocate(memory, static_cast<leaf*>(n), 1);
    } else {
      innerAllocator memory;
      std::allocator_traits<innerAllocator>::deallocate(memory, static_cast<inner*>(n), 1);
    }
  }
  // Recursion as deep as the tree is high.
  static void freeTree(node* n) noexcept {
    if (!n->isLeaf) {
      auto* in = static_cast<inner*>(n);
      for (std::uint32_t i = 0; i < in->count; ++i) freeTree(in->children[i]);
    }
    freeNode(n);
  }

  static std::size_t bytesUnder(const node* n) noexcept {
    if (n->isLeaf) return sizeof(leaf);
    const auto* in = static_cast<const inner*>(n);
    std::size_t bytes = sizeof(inner);
    for (std::uint32_t i = 0; i < in->count; ++i) bytes += bytesUnder(in->children[i]);
    return bytes;
  }

  // What brokenInvariant() carries from leaf to leaf, in tree order.
  struct audit {
    const leaf* expected;  // where the leaf chain leads next
    const leaf* last = nullptr;
    const T* previous = nullptr;  // the last element visited
    std::size_t elements = 0;
    std::size_t leafDepth = 0;  // 0 until the first leaf
  };

  static std::string flawAt(std::size_t depth, const char* what) {
    std::string out = "at depth ";
    out += std::to_string(depth);
    out += ": ";
    out += what;
    return out;
  }

  // Checks the subtree of `n`, which `parent` holds at `depth`, and points `smallest` at its
  // first element. `lastPath` says that it holds the last element, which excuses it from the
  // minimum fill. A key must be the very element first under the child after it, compared with
  // ==, not one that `less` finds equal: an erased element's twin would be a deleted row. Keys so
  // placed are in ascending order and guide a search rightly once the elements are.
  std::string checkSubtree(const node* n, const inner* parent, std::size_t depth, bool lastPath,
                           audit& walk, const T*& smallest) const {
    if (n->parent != parent) return flawAt(depth, "a parent link leads elsewhere");
    if (n->count > capacity) return flawAt(depth, "a node holds more entries than fit");
    if (!lastPath && n->count < minimum) return flawAt(depth, "a node is underfull");
    if (n->isLeaf) {
      const auto* l = static_cast<const leaf*>(n);
      if (walk.leafDepth == 0) walk.leafDepth = depth;
      if (depth != walk.leafDepth) return flawAt(depth, "leaves lie at different depths");
      if (walk.last == nullptr && l != head) return flawAt(depth, "the head is not the first leaf");
      if (l != walk.expected) return flawAt(depth, "the leaf chain leaves out or reorders leaves");
      if (l->count == 0) return flawAt(depth, "a leaf holds no elements");
      for (std::uint32_t i = 0; i < l->count; ++i) {
        if (walk.previous != nullptr && !order(*walk.previous, l->elements[i])) {
          return flawAt(depth, "elements are not in strictly ascending order");
        }
        walk.previous = &l->elements[i];
      }
      walk.elements += l->count;
      walk.expected = l->next;
      walk.last = l;
      smallest = &l->elements[0];
      return {};
    }
    const auto* in = static_cast<const inner*>(n);
    if (in->count < 2) return flawAt(depth, "an inner node has fewer than two children");
    for (std::uint32_t i = 0; i < in->count; ++i) {
      const T* first = nullptr;
      std::string flaw =
          checkSubtree(in->children[i], in, depth + 1, lastPath && i + 1 == in->count, walk, first);
      if (!flaw.empty()) return flaw;
      if (i == 0) {
        smallest = first;
      } else if (in->keys[i - 1] != *first) {
        return flawAt(depth, "a key is not the first element under the child after it");
      }
    }
    return {};
  }

  // Whether `l` is in this set's tree.
  bool holds(const leaf* l) const noexcept {
    const node* top = l;
    while (top->parent != nullptr) top = top->parent;
    return top == root;
  }

  static std::uint32_t indexOf(const inner* parent, const node* child) {
    return static_cast<std::uint32_t>(
        std::find(parent->children, parent->children + parent->count, child) - parent->children);
  }

  // The leaf that holds `k` or would hold it: below each inner node, the child after the last
  // key not greater than `k`.
  leaf* leafFor(key k) const {
    node* n = root;
    while (!n->isLeaf) {
      auto* in = static_cast<inner*>(n);
      n = in->children[std::upper_bound(in->keys, in->keys + (in->count - 1), k, order) - in->keys];
    }
    return static_cast<leaf*>(n);
  }
  std::uint32_t lowerBound(const leaf* in, key k) const {
    return static_cast<std::uint32_t>(
        std::lower_bound(in->elements, in->elements + in->count, k, order) - in->elements);
  }

  // Makes `n` hold entries [0, count) of `elements`.
  static void fill(leaf* n, const T* elements, std::uint32_t count) {
    std::copy(elements, elements + count, n->elements);
    n->count = count;
  }
  // Makes `n` hold `count` children and the count - 1 keys between them.
  static void fill(inner* n, node* const* children, const T* keys, std::uint32_t count) {
    std::copy(children, children + count, n->children);
    std::copy(keys, keys + (count - 1), n->keys);
    n->count = count;
    for (std::uint32_t i = 0; i < count; ++i) n->children[i]->parent = n;
  }

  // After retainIf() moved `kept` elements to the front of the leaf chain, filling every leaf
  // before `last` (and counting it full), which holds `count`: frees the leaves after it and builds
  // the inner nodes over the leaves again, from the old inner nodes, of which there are enough
  // since the old leaves were at least as many and their parents no fuller.
  void relayout(leaf* last, std::uint32_t count, std::size_t kept) noexcept {
    if (kept == 0) {
      clear();
      return;
    }
    // The old inner nodes, linked through their first child.
    inner* spare = nullptr;
    collectInner(root, spare);
    for (leaf* rest = last->next; rest != nullptr;) {
      leaf* gone = rest;
      rest = rest->next;
      freeNode(gone);
    }
    last->count = count;
    last->next = nullptr;
    tail = last;
    total = kept;
    // Each level is linked through `parent` until the level above takes it over; the leaves
    // are linked already.
    auto after = [](node* n) -> node* {
      return n->isLeaf ? static_cast<leaf*>(n)->next : static_cast<node*>(n->parent);
    };
    node* level = head;
    std::size_t width = (kept + capacity - 1) / capacity;
    while (width > 1) {
      const std::size_t parents = (width + capacity - 1) / capacity;
      // Every parent takes `capacity` children but the last; a last one left with a single
      // child takes one from the parent before it.
      const std::size_t rest = width - (parents - 1) * capacity;
      const bool lonely = parents > 1 && rest == 1;
      node* firstParent = nullptr;
      inner* previous = nullptr;
      node* child = level;
      for (std::size_t p = 0; p < parents; ++p) {
        std::size_t take = p + 1 == parents ? rest : capacity;
        if (lonely && p + 2 == parents) take = capacity - 1;
        if (lonely && p + 1 == parents) take = 2;
        inner* parent = spare;
        assert(parent != nullptr && "the old tree had inner nodes enough");
        spare = static_cast<inner*>(parent->children[0]);
        for (std::size_t i = 0; i < take; ++i) {
          node* next = after(child);
          if (i > 0) parent->keys[i - 1] = smallestUnder(child);
          parent->children[i] = child;
          child->parent = parent;
          child = next;
        }
        parent->count = static_cast<std::uint32_t>(take);
        parent->parent = nullptr;
        if (previous != nullptr)
          previous->parent = parent;
        else
          firstParent = parent;
        previous = parent;
      }
      level = firstParent;
      width = parents;
    }
    level->parent = nullptr;
    root = level;
    while (spare != nullptr) {
      inner* gone = spare;
      spare = static_cast<inner*>(spare->children[0]);
      freeNode(gone);
    }
  }

  static void collectInner(node* n, inner*& spare) noexcept {
    if (n->isLeaf) return;
    auto* in = static_cast<inner*>(n);
    for (std::uint32_t i = 0; i < in->count; ++i) collectInner(in->children[i], spare);
    in->children[0] = spare;
    spare = in;
  }

  static T smallestUnder(const node* n) noexcept {
    while (!n->isLeaf) n = static_cast<const inner*>(n)->children[0];
    return static_cast<const leaf*>(n)->elements[0];
  }

  // append() without the check, for an element known to be greater than back().
  void addLast(T element) {
    if (root == nullptr) {
      leaf* only = makeLeaf();
      only->elements[0] = element;
      only->count = 1;
      root = head = tail = only;
      total = 1;
      return;
    }
    place(tail, tail->count, element, true);
  }

  // Puts `element` at `position` in `in`, splitting full nodes upwards. Every node the splits
  // need is allocated before anything changes, so that a failing allocation changes nothing.
  // `atEnd` says the element goes after all others: the left node of each split then stays
  // full.
  void place(leaf* in, std::uint32_t position, T element, bool atEnd) {
    assert(position <= in->count);
    if (in->count < capacity) {
      std::copy_backward(in->elements + position, in->elements + in->count,
                         in->elements + in->count + 1);
      in->elements[position] = element;
      ++in->count;
      ++total;
      return;
    }
    std::size_t needed = 0;
    const inner* full = in->parent;
    for (; full != nullptr && full->count == capacity; full = full->parent) ++needed;
    if (full == nullptr) ++needed;  // the root splits, and a new root goes above it
    leaf* right = makeLeaf();
    std::array<inner*, maxHeight> spare{};
    std::size_t made = 0;
    try {
      for (; made < needed; ++made) spare[made] = makeInner();
    } catch (...) {
      for (std::size_t i = 0; i < made; ++i) freeNode(spare[i]);
      freeNode(right);
      throw;
    }

    T all[capacity + 1];
    std::copy(in->elements, in->elements + position, all);
    all[position] = element;
    std::copy(in->elements + position, in->elements + capacity, all + position + 1);
    const std::uint32_t kept = atEnd ? capacity : (capacity + 1) / 2;
    fill(in, all, kept);
    fill(right, all + kept, capacity + 1 - kept);
    right->next = in->next;
    in->next = right;
    if (tail == in) tail = right;
    ++total;

    node* left = in;
    node* added = right;
    T separator = right->elements[0];
    for (inner* parent = in->parent;; parent = parent->parent) {
      if (parent == nullptr) {
        inner* top = spare[--made];
        node* const children[] = {left, added};
        fill(top, children, &separator, 2);
        root = top;
        return;
      }
      const std::uint32_t at = indexOf(parent, left) + 1;
      if (parent->count < capacity) {
        addChild(parent, at, separator, added);
        return;
      }
      inner* sibling = spare[--made];
      separator = split(parent, at, separator, added, sibling, atEnd);
      left = parent;
      added = sibling;
    }
  }

  // Puts `child` at index `at` >= 1 of `parent`, which has room, with `separator` before it.
  static void addChild(inner* parent, std::uint32_t at, T separator, node* child) {
    assert(at >= 1 && at <= parent->count && parent->count < capacity);
    std::copy_backward(parent->children + at, parent->children + parent->count,
                       parent->children + parent->count + 1);
    std::copy_backward(parent->keys + (at - 1), parent->keys + (parent->count - 1),
                       parent->keys + parent->count);
    parent->children[at] = child;
    parent->keys[at - 1] = separator;
    ++parent->count;
    child->parent = parent;
  }

  // Splits the full `n` with `child` added at index `at` (and `separator` before it) between
  // `n` and the new `right`; returns the key that goes up between them.
  static T split(inner* n, std::uint32_t at, T separator, node* child, inner* right, bool atEnd) {
    assert(n->count == capacity && at >= 1 && at <= capacity);
    node* children[capacity + 1];
    T keys[capacity];
    std::copy(n->children, n->children + at, children);
    children[at] = child;
    std::copy(n->children + at, n->children + capacity, children + at + 1);
    std::copy(n->keys, n->keys + (at - 1), keys);
    keys[at - 1] = separator;
    std::copy(n->keys + (at - 1), n->keys + (capacity - 1), keys + at);
    // At the right end the new node takes two children, not one: every inner node keeps two,
    // which bounds the height and gives every underfull node a neighbour to rebalance with.
    const std::uint32_t kept = atEnd ? capacity - 1 : (capacity + 1) / 2;
    fill(n, children, keys, kept);
    fill(right, children + kept, keys + kept, capacity + 1 - kept);
    return keys[kept - 1];
  }

  // Gives the place of the key in front of `n`'s subtree, held by the nearest ancestor that `n`
  // is not the first descendant of, to `smallest`.
  static void replaceKey(node* n, T smallest) {
    for (; n->parent != nullptr; n = n->parent) {
      const std::uint32_t at = indexOf(n->parent, n);
      if (at > 0) {
        n->parent->keys[at - 1] = smallest;
        return;
      }
    }
  }

  // Restores the minimum fill from `n`, which has just lost an entry, up to the root.
  void rebalance(node* n) noexcept {
    while (n != root && n->count < minimum) {
      inner* parent = n->parent;
      const std::uint32_t at = indexOf(parent, n);
      // n with its left neighbour, or with its right one when it is the first child.
      const std::uint32_t pair = at > 0 ? at - 1 : 0;
      if (parent->children[pair]->count + parent->children[pair + 1]->count > capacity) {
        share(parent, pair);
        break;
      }
      merge(parent, pair);
      n = parent;
    }
    if (!root->isLeaf && root->count == 1) {
      node* only = static_cast<inner*>(root)->children[0];
      freeNode(root);
      root = only;
      root->parent = nullptr;
    }
  }

  // Moves the entries of children[pair + 1], which fit, into children[pair] and frees it.
  void merge(inner* parent, std::uint32_t pair) noexcept {
    node* right = parent->children[pair + 1];
    assert(parent->children[pair]->count + right->count <= capacity);
    if (right->isLeaf) {
      auto* to = static_cast<leaf*>(parent->children[pair]);
      auto* from = static_cast<leaf*>(right);
      std::copy(from->elements, from->elements + from->count, to->elements + to->count);
      to->count += from->count;
      to->next = from->next;
      if (tail == from) tail = to;
    } else {
      auto* to = static_cast<inner*>(parent->children[pair]);
      auto* from = static_cast<inner*>(right);
      to->keys[to->count - 1] = parent->keys[pair];
      std::copy(from->keys, from->keys + (from->count - 1), to->keys + to->count);
      std::copy(from->children, from->children + from->count, to->children + to->count);
      for (std::uint32_t i = 0; i < from->count; ++i) from->children[i]->parent = to;
      to->count += from->count;
    }
    std::copy(parent->keys + pair + 1, parent->keys + (parent->count - 1), parent->keys + pair);
    std::copy(parent->children + pair + 2, parent->children + parent->count,
              parent->children + pair + 1);
    --parent->count;
    freeNode(right);
  }

  // Spreads the entries of children[pair] and children[pair + 1], more than one node holds,
  // evenly over the two.
  static void share(inner* parent, std::uint32_t pair) noexcept {
    node* left = parent->children[pair];
    node* right = parent->children[pair + 1];
    const std::uint32_t count = left->count + right->count;
    assert(count > capacity);
    const std::uint32_t kept = count / 2;
    if (left->isLeaf) {
      auto* l = static_cast<leaf*>(left);
      auto* r = static_cast<leaf*>(right);
      T all[2 * capacity];
      std::copy(r->elements, r->elements + r->count,
                std::copy(l->elements, l->elements + l->count, all));
      fill(l, all, kept);
      fill(r, all + kept, count - kept);
      parent->keys[pair] = r->elements[0];
    } else {
      auto* l = static_cast<inner*>(left);
      auto* r = static_cast<inner*>(right);
      node* children[2 * capacity];
      T keys[2 * capacity];
      std::copy(r->children, r->children + r->count,
                std::copy(l->children, l->children + l->count, children));
      T* between = std::copy(l->keys, l->keys + (l->count - 1), keys);
      *between = parent->keys[pair];
      std::copy(r->keys, r->keys + (r->count - 1), between + 1);
      fill(l, children, keys, kept);
      fill(r, children + kept, keys + kept, count - kept);
      parent->keys[pair] = keys[kept - 1];
    }
  }

  [[no_unique_address]] less order;
  node* root = nullptr;
  leaf* head = nullptr;  // the first leaf, never freed before the set is empty
  leaf* tail = nullptr;
  std::size_t total = 0;
};

// The row set of a table: row pointers, not owned, ordered by rowLess.
using rowSet = orderedSet<row*, rowLess>;

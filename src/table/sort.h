#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "table/row.h"

// Sorting rows under rowLess by numbers made from their values, so that most
// comparisons read an array instead of following pointers into the rows: a
// sort by the first part of the rows, then, among rows whose parts are equal,
// by the next part, and so on. A part is an integer, or seven bytes of a text
// with how many of its bytes are left; ties on a text's part go on to its
// next seven bytes. However the rows begin (a shared prefix, a few distinct
// first values, all but one column the same), each row is read a few times
// per part that is needed to tell it from the others.

// A row and the number of the part its sort has reached.
struct keyedRow {
  std::uint64_t key;
  row* r;
};

// A number that orders like the value at `column` of `r` from byte `offset`
// on: for an integer, its number shifted to unsigned (offset 0 only); for a
// text, the next seven bytes read as a big-endian number, zeros filling a
// shorter rest, then how many bytes are left, at most 8.
std::uint64_t partKey(const row& r, std::size_t column, std::size_t offset);

namespace sorting {

// Parts followed before the rest of a run of ties is left to rowLess, which
// bounds the recursion whatever the rows hold.
inline constexpr int deepest = 32;

// Whether rows with equal keys at a text's part may still differ in that text.
inline bool textGoesOn(std::uint64_t key) { return (key & 0xFF) == 8; }

template <class iterator, class dropper>
void dropAllButFirst(iterator first, iterator last, dropper& drop) {
  for (iterator it = std::next(first); it != last; ++it) {
    drop(it->r);
    it->r = nullptr;
  }
}

template <class iterator, class dropper>
void sortByRows(iterator first, iterator last, dropper& drop) {
  std::sort(first, last,
            [](const keyedRow& a, const keyedRow& b) { return compareRows(*a.r, *b.r) < 0; });
  iterator kept = first;
  for (iterator it = std::next(first); it != last; ++it) {
    if (compareRows(*kept->r, *it->r) == 0) {
      drop(it->r);
      it->r = nullptr;
    } else {
      kept = it;
    }
  }
}

// Runs of at most this many rows are sorted by keys held beside them.
inline constexpr std::size_t keyedRun = 4096;

// Sorts [first, last), rows equal in every column before `column` and, in
// that column, in the bytes before `offset`; the keys hold that part when
// `keyed`.
template <class iterator, class dropper>
void sortPart(iterator first, iterator last, std::size_t width, std::size_t column,
              std::size_t offset, bool keyed, int depth, dropper& drop) {
  if (std::distance(first, last) < 2) return;
  if (column == width) {
    dropAllButFirst(first, last, drop);
    return;
  }
  if (depth == deepest) {
    sortByRows(first, last, drop);
    return;
  }
  if (!keyed)
    for (iterator it = first; it != last; ++it) it->key = partKey(*it->r, column, offset);
  const auto byKey = [](const keyedRow& a, const keyedRow& b) { return a.key < b.key; };
  if (!std::is_sorted(first, last, byKey)) std::sort(first, last, byKey);
  const bool text = &(*first->r)[column]->type() == &char10::typeWord;
  for (iterator run = first; run != last;) {
    iterator end = std::next(run);
    while (end != last && end->key == run->key) ++end;
    if (std::distance(run, end) > 1) {
      if (text && textGoesOn(run->key))
        sortPart(run, end, width, column, offset + 7, false, depth + 1, drop);
      else
        sortPart(run, end, width, column + 1, 0, false, depth + 1, drop);
    }
    run = end;
  }
}

// Sorts rows[first, last) of `rows`, a container of row pointers, as
// sortPart() does, but keeps no key beside a row: the rows are distributed
// in place over 256 ranges of the part's keys, and each range is sorted with
// keys. The whole set is read in the order the pointers came in, which for a
// loaded table is the order of its storage; a range once `spread` lies all
// over memory, and is read once more only, for its keys. A part that every
// row of the range shares is passed over without a distribution. `digits`
// and `keyed` are room kept from one range to the next.
template <class container, class dropper>
void distribute(container& rows, std::size_t first, std::size_t last, std::size_t width,
                std::size_t column, std::size_t offset, int depth, bool spread,
                std::vector<std::uint8_t>& digits, std::vector<keyedRow>& keyed, dropper& drop) {
  while (last - first > 1) {
    if (column == width || last - first <= keyedRun || depth == deepest || spread) {
      keyed.clear();
      for (std::size_t i = first; i < last; ++i)
        keyed.push_back({column == width ? 0 : partKey(*rows[i], column, offset), rows[i]});
      sortPart(keyed.begin(), keyed.end(), width, column, offset, true, depth, drop);
      for (std::size_t i = first; i < last; ++i) rows[i] = keyed[i - first].r;
      return;
    }
    std::uint64_t low = partKey(*rows[first], column, offset);
    std::uint64_t high = low;
    for (std::size_t i = first + 1; i < last; ++i) {
      const std::uint64_t key = partKey(*rows[i], column, offset);
      low = std::min(low, key);
      high = std::max(high, key);
    }
    ++depth;
    if (low == high) {
      // The part is the same in every row: on to the next.
      if (&(*rows[first])[column]->type() == &char10::typeWord && textGoesOn(low)) {
        offset += 7;
      } else {
        ++column;
        offset = 0;
      }
      continue;
    }
    const int shift = std::max(0, static_cast<int>(std::bit_width(high - low)) - 8);
    std::array<std::size_t, 257> start{};
    digits.resize(last - first);
    for (std::size_t i = first; i < last; ++i) {
      const auto digit =
          static_cast<std::uint8_t>((partKey(*rows[i], column, offset) - low) >> shift);
      digits[i - first] = digit;
      ++start[digit + 1];
    }
    for (std::size_t d = 0; d < 256; ++d) start[d + 1] += start[d];
    // Each row is swapped into the range of its digit, as American flag
    // sort does, so the rows need no second array.
    std::array<std::size_t, 256> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (std::size_t d = 0; d < 256; ++d) {
      while (next[d] < start[d + 1]) {
        std::uint8_t digit = digits[next[d]];
        while (digit != d) {
          const std::size_t to = next[digit]++;
          std::swap(rows[first + to], rows[first + next[d]]);
          std::swap(digits[to], digits[next[d]]);
          digit = digits[next[d]];
        }
        ++next[d];
      }
    }
    for (std::size_t d = 0; d < 256; ++d)
      distribute(rows, first + start[d], first + start[d + 1], width, column, offset, depth, true,
                 digits, keyed, drop);
    return;
  }
}

}  // namespace sorting

// Sorts `rows`, a random-access container of pointers to rows of `width`
// values of the same classes position by position (the rows of one table),
// ascending under rowLess, and hands every row that equals the one before
// it to drop(r), which must not raise, setting its pointer to nullptr.
// Besides the rows it needs a byte per row, and 16 bytes per row of the
// largest range of a distribution: little unless most rows share the
// leading bytes of the first part that tells them apart. Raises
// std::bad_alloc when memory runs out; `rows` then holds every row not
// dropped, in some order.
template <class container, class dropper>
void sortRowPointers(container& rows, std::size_t width, dropper&& drop) {
  std::vector<std::uint8_t> digits;
  std::vector<keyedRow> keyed;
  sorting::distribute(rows, 0, rows.size(), width, 0, 0, 0, false, digits, keyed, drop);
}

// Sorts [first, last), entries of rows as sortRowPointers() takes them, each
// with the key partKey(*r, 0, 0) of its row (0 for rows without values),
// and drops repeats as it does. Reads the rows only where the first parts
// tie, at the cost of the keys beside them.
template <class iterator, class dropper>
void sortKeyed(iterator first, iterator last, std::size_t width, dropper&& drop) {
  sorting::sortPart(first, last, width, 0, 0, true, 0, drop);
}

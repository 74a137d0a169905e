#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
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
// shorter rest, then how many bytes are left, at most 8. Precondition: the
// text holds at least `offset` bytes.
std::uint64_t partKey(const row& r, std::size_t column, std::size_t offset);

namespace sorting {

inline std::uint64_t integerKey(const field& value) {
  const auto number = static_cast<std::uint32_t>(static_cast<const integer&>(value).value);
  return number ^ 0x80000000U;
}

// partKey() of a text from `offset`, which is at most its length.
inline std::uint64_t textKey(const field& value, std::size_t offset) {
  const std::string_view text = static_cast<const char10&>(value).value();
  assert(offset <= text.size());
  const std::size_t left = text.size() - offset;
  std::array<unsigned char, 8> bytes{};
  std::memcpy(bytes.data(), text.data() + offset, std::min<std::size_t>(left, 7));
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 7; ++i) key = (key << 8) | bytes[i];
  // A text that ends within these bytes comes before a longer one that
  // agrees with it and its filling zeros.
  return (key << 8) | std::min<std::size_t>(left, 8);
}

// The key of a part of a column whose class is known: every row of a table
// has the same classes position by position, so the sort asks the first
// row of a range and not each value.
inline std::uint64_t keyOf(const row& r, std::size_t column, bool text, std::size_t offset) {
  return text ? textKey(*r[column], offset) : integerKey(*r[column]);
}

inline bool isText(const row& r, std::size_t column) {
  return &r[column]->type() == &char10::typeWord;
}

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
  const bool text = isText(*first->r, column);
  if (!keyed)
    for (iterator it = first; it != last; ++it) it->key = keyOf(*it->r, column, text, offset);
  const auto byKey = [](const keyedRow& a, const keyedRow& b) { return a.key < b.key; };
  if (!std::is_sorted(first, last, byKey)) std::sort(first, last, byKey);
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

// How many leading bytes the texts at `column` of rows[first, last) of
// `rows` all share: at most the length of the shortest. Stops reading at the
// first row that shares none with the first, so that texts without a
// common beginning cost a row or two.
template <class container>
std::size_t sharedBytes(const container& rows, std::size_t first, std::size_t last,
                        std::size_t column) {
  const std::string_view reference = static_cast<const char10&>(*(*rows[first])[column]).value();
  std::size_t shared = reference.size();
  for (std::size_t i = first + 1; i < last && shared != 0; ++i) {
    const std::string_view text = static_cast<const char10&>(*(*rows[i])[column]).value();
    const std::size_t n = std::min(shared, text.size());
    shared = static_cast<std::size_t>(
        std::mismatch(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(n),
                      text.begin())
            .first -
        reference.begin());
  }
  return shared;
}

// Sorts rows[first, last) of `rows`, a container of row pointers, as
// sortPart() does, but keeps no key beside a row: the rows are distributed
// in place over 256 ranges of the part's keys, and each range is sorted with
// keys. The whole set is read in the order the pointers came in, which for a
// loaded table is the order of its storage; a range once `spread` lies all
// over memory, and is read once more only, for its keys. A part that every
// row of the range shares is passed over without a distribution, and so are
// the bytes that begin every text of a column, in one pass. `digits`
// and `keyed` are room kept from one range to the next.
template <class container, class dropper>
void distribute(container& rows, std::size_t first, std::size_t last, std::size_t width,
                std::size_t column, std::size_t offset, int depth, bool spread,
                std::vector<std::uint8_t>& digits, std::vector<keyedRow>& keyed, dropper& drop) {
  while (last - first > 1) {
    if (column == width || last - first <= keyedRun || depth == deepest || spread) {
      keyed.clear();
      const bool text = column < width && isText(*rows[first], column);
      for (std::size_t i = first; i < last; ++i)
        keyed.push_back({column == width ? 0 : keyOf(*rows[i], column, text, offset), rows[i]});
      sortPart(keyed.begin(), keyed.end(), width, column, offset, true, depth, drop);
      for (std::size_t i = first; i < last; ++i) rows[i] = keyed[i - first].r;
      return;
    }
    const bool text = isText(*rows[first], column);
    if (text && offset == 0) offset = sharedBytes(rows, first, last, column);
    std::uint64_t low = keyOf(*rows[first], column, text, offset);
    std::uint64_t high = low;
    for (std::size_t i = first + 1; i < last; ++i) {
      const std::uint64_t key = keyOf(*rows[i], column, text, offset);
      low = std::min(low, key);
      high = std::max(high, key);
    }
    ++depth;
    if (low == high) {
      // The part is the same in every row: on to the next.
      if (text && textGoesOn(low)) {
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
          static_cast<std::uint8_t>((keyOf(*rows[i], column, text, offset) - low) >> shift);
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

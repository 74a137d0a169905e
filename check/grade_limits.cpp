#include "check/grade_limits.h"

#include <limits>

#include "relalg/relation.h"
#include "relalg/words.h"

namespace {

// What a row container and a row set's node take, besides the pointers.
constexpr std::size_t rowOverhead = 64;
// How many condition tests pass between two looks at the clock.
constexpr std::size_t testsPerLook = 1024;

std::size_t timesOrMost(std::size_t a, std::size_t b) {
  if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a)
    return std::numeric_limits<std::size_t>::max();
  return a * b;
}

}  // namespace

std::size_t rowBytes(std::size_t rows, std::size_t columns) {
  return timesOrMost(rows, rowOverhead + columns * sizeof(void*));
}

limitWatch::limitWatch(std::chrono::steady_clock::time_point until, std::size_t memoryBytes)
    : deadline(until), memory(memoryBytes) {}

void limitWatch::begin(const node& n) {
  checkTime();
  open.push_back(level{&n});
}

void limitWatch::end(const node& n, const view& ended) {
  const relalg::relation result(ended);
  // A table's view shares the table's rows; only results take memory.
  this->ended(n, result.size(), result.columns().size(), !result.showsLoadedRows());
}

void limitWatch::countsOnly(const node& n) {
  if (!open.empty() && open.back().at == &n) open.back().counted = true;
}

void limitWatch::counted(const node& n, const view& first, std::uint64_t rows) {
  ended(n, rows, relalg::relation(first).columns().size(), false);
}

void limitWatch::making(std::uint64_t rows, std::size_t columns) {
  if (!open.empty()) open.back().bytes += rowBytes(static_cast<std::size_t>(rows), columns);
  checkTime();
  checkMemory(0);
}

void limitWatch::ended(const node& n, std::uint64_t count, std::size_t columns, bool held) {
  if (open.empty() || open.back().at != &n) return;
  open.pop_back();
  if (open.empty()) return;
  level& parent = open.back();
  const std::size_t rows = count > std::numeric_limits<std::size_t>::max()
                               ? std::numeric_limits<std::size_t>::max()
                               : static_cast<std::size_t>(count);
  if (held) parent.bytes += rowBytes(rows, columns);
  if (parent.operands < 2) {
    parent.rows[parent.operands] = rows;
    parent.columns[parent.operands] = columns;
  }
  ++parent.operands;
  std::size_t coming = 0;
  if (operatorWord(parent.at->text) == queryWord::product && !parent.counted &&
      parent.operands == 2)
    coming = rowBytes(timesOrMost(parent.rows[0], parent.rows[1]),
                      parent.columns[0] + parent.columns[1]);
  checkMemory(coming);
}

void limitWatch::tested(const node& /*n*/, std::uint64_t rows, std::uint64_t /*held*/) {
  const std::uint64_t before = tests;
  tests += rows;
  if (tests / testsPerLook != before / testsPerLook) checkTime();
}

void limitWatch::checkTime() {
  if (std::chrono::steady_clock::now() > deadline) throw limitReached{"the time limit"};
}

void limitWatch::checkMemory(std::size_t coming) {
  std::size_t held = coming;
  for (const level& l : open) {
    held += l.bytes;
    if (held > memory || held < l.bytes) throw limitReached{"the memory limit"};
  }
  if (held > memory) throw limitReached{"the memory limit"};
}

#include "explain/recorder.h"

#include <cassert>
#include <new>

#include "relalg/shown.h"

recorder::recorder(const tree& query, std::size_t keptRows)
    : root(query.root()), kept(keptRows), slots(query.size(), 0) {}

std::size_t recorder::indexOf(const node& n) const {
  // A tree holds its nodes in one array, whose first element is the root.
  assert(&n >= &root && static_cast<std::size_t>(&n - &root) < slots.size());
  return static_cast<std::size_t>(&n - &root);
}

step& recorder::stepOf(const node& n) {
  std::uint32_t& slot = slots[indexOf(n)];
  if (slot == 0) {
    if (steps.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    steps.emplace_back();
    slot = static_cast<std::uint32_t>(steps.size());
  }
  return steps[slot - 1];
}

const step* recorder::find(const node& n) const {
  const std::uint32_t slot = slots[indexOf(n)];
  return slot == 0 ? nullptr : &steps[slot - 1];
}

void recorder::begin(const node& n) {
  stepOf(n).begun = true;
  open.push_back(&n);
}

std::size_t recorder::headingOf(relalg::relation result) {
  std::string line = result.header();
  const auto [at, added] = headingIndex.try_emplace(line, headings_.size());
  if (added) headings_.push_back({result.name(), result.columns(), std::move(line)});
  return at->second;
}

void recorder::end(const node& n, const view& ended) {
  const relalg::relation result(ended);
  record(n, result, result.size());
}

void recorder::counted(const node& n, const view& first, std::uint64_t rows) {
  record(n, relalg::relation(first), rows);
}

void recorder::record(const node& n, relalg::relation result, std::uint64_t rows) {
  assert(!open.empty() && open.back() == &n);
  open.pop_back();
  const std::size_t h = headingOf(result);
  step& s = stepOf(n);
  s.ended = true;
  s.rows = rows;
  s.heading = h;
  std::size_t taken = 0;
  for (const relalg::rowRef r : result.rows()) {
    if (taken++ == kept) break;
    s.sample.add(r);
  }
}

void recorder::tested(const node& n, std::uint64_t rows, std::uint64_t held) {
  step& s = stepOf(n);
  s.tested += rows;
  s.held += held;
}

std::string shownHeading(const heading& h) {
  const auto columnText = [&](std::size_t i) {
    const column& c = h.columns[i];
    std::string text = shown(c.name) + ' ' + shown(c.type);
    if (!c.param.empty()) text += '(' + shown(c.param) + ')';
    return text;
  };
  return shown(h.name) + "(" + listed(h.columns.size(), columnText, "columns") + ")";
}

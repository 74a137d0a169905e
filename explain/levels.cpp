/*
 * Picks the depths a drawing shows by collecting the wanted ranges, sorting them and merging those
 * that touch, overlap or nearly meet. With a deepest level of 100 and a focus at 50, the ranges
 * are 0 to 11, 47 to 53 and 89 to 100.
 */
#include "explain/levels.h"

#include <algorithm>

levels::levels(std::size_t deepest, std::optional<std::size_t> focus) {
  std::vector<std::pair<std::size_t, std::size_t>> wanted;
  wanted.emplace_back(0, std::min(deepest, top - 1));
  // The test guards the unsigned subtraction: a drawing with fewer levels than bottom starts at 0.
  wanted.emplace_back(deepest >= bottom ? deepest - bottom + 1 : 0, deepest);
  if (focus)
    wanted.emplace_back(*focus >= around ? *focus - around : 0, std::min(deepest, *focus + around));
  std::sort(wanted.begin(), wanted.end());
  for (const auto& [from, to] : wanted) {
    // A gap of one level would be elided behind a line of its own: show it.
    if (!shownRanges.empty() && from <= shownRanges.back().second + 2)
      shownRanges.back().second = std::max(shownRanges.back().second, to);
    else
      shownRanges.emplace_back(from, to);
  }
}

bool levels::shown(std::size_t depth) const {
  return std::any_of(shownRanges.begin(), shownRanges.end(), [&](const auto& range) {
    return depth >= range.first && depth <= range.second;
  });
}

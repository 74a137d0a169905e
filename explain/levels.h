#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// Which depths of a drawing are shown. A query may nest thousands of levels;
// drawn whole, its deepest lines would be indented by thousands of guides.
// So a deep drawing shows its top levels, its bottom levels and the levels
// around the node that failed, and elides the rest.
class levels {
 public:
  static constexpr std::size_t top = 12;
  static constexpr std::size_t bottom = 12;
  static constexpr std::size_t around = 3;

  // `deepest` is the depth of the deepest drawn node; `focus`, when set,
  // the depth of one that must be shown with the levels around it.
  levels(std::size_t deepest, std::optional<std::size_t> focus);

  bool shown(std::size_t depth) const;
  // The shown depths as sorted, disjoint, inclusive ranges; between two of
  // them lies at least one elided level.
  const std::vector<std::pair<std::size_t, std::size_t>>& ranges() const { return shownRanges; }

 private:
  std::vector<std::pair<std::size_t, std::size_t>> shownRanges;
};

/*
 * Checks which levels, from 0 down to a deepest one, are shown when a long middle is left out. One
 * parameterized test compares the list of ranges with the case's and then asks about each level
 * singly, so that both answers of a `levels` object must agree.
 */
#include "explain/levels.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using ranges = std::vector<std::pair<std::size_t, std::size_t>>;

struct levelsCase {
  std::size_t deepest;
  std::optional<std::size_t> focus;
  ranges shown;
};

class Levels : public testing::TestWithParam<levelsCase> {};

TEST_P(Levels, ShowTheTopTheBottomAndAroundTheFocus) {
  const levelsCase& c = GetParam();
  const levels l(c.deepest, c.focus);
  EXPECT_EQ(l.ranges(), c.shown);
  for (std::size_t d = 0; d <= c.deepest; ++d) {
    bool inside = false;
    for (const auto& [from, to] : c.shown) inside = inside || (d >= from && d <= to);
    EXPECT_EQ(l.shown(d), inside) << d;
  }
}

// Ranges include both ends. For deepest 25 the ends 0-11 and 14-25 leave out 12 and 13; for 24
// only 12 would be left out, so it is shown. Focus 13 adds 10-16, which joins 0-11 into 0-16.
INSTANTIATE_TEST_SUITE_P(
    Depths, Levels,
    testing::Values(levelsCase{0, std::nullopt, {{0, 0}}}, levelsCase{5, 3, {{0, 5}}},
                    // Top and bottom meet, or leave a single level between.
                    levelsCase{23, std::nullopt, {{0, 23}}},
                    levelsCase{24, std::nullopt, {{0, 24}}},
                    levelsCase{25, std::nullopt, {{0, 11}, {14, 25}}},
                    levelsCase{26, std::nullopt, {{0, 11}, {15, 26}}},
                    levelsCase{10000, std::nullopt, {{0, 11}, {9989, 10000}}},
                    levelsCase{10000, 5000, {{0, 11}, {4997, 5003}, {9989, 10000}}},
                    levelsCase{10000, 13, {{0, 16}, {9989, 10000}}},
                    levelsCase{10000, 9990, {{0, 11}, {9987, 10000}}}));

}  // namespace

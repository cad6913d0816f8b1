/*
 * Checks the choice of line breaks in an optimally filled paragraph against hand-picked examples
 * and a plain reference. An OptimalFillProblem goes both to choose_breaks, which fills a
 * caller-sized vector with one entry per gap, and to the reference, and the two must agree on
 * every gap. Ties between equally good layouts therefore have to be settled alike.
 */
#include "layout/optimal_fill.hpp"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace quorvel::formatter::printer {
namespace {

// The dynamic programme written out plainly: every line from every start, nearest anchors by
// a linear scan. The printer's version must choose the same breaks.
std::vector<std::uint8_t> reference_breaks(const OptimalFillProblem& p) {
  // There must be at least one item, as n - 1 would wrap around for none.
  const std::size_t n = p.widths.size();
  std::vector<std::uint8_t> breaks(n - 1, 0);
  const std::size_t W = p.line_width;
  std::vector<std::size_t> P(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k)
    P[k + 1] = P[k] + p.widths[k];
  std::vector<std::size_t> anchors;
  // An anchor is the offset of the item after a flagged gap when all items stand on one line. For
  // widths 3, 1, 3, 3 the item after gap 1 is at 2 + 4 = 6.
  for (std::size_t k = 0; k + 1 < n; ++k)
    if (p.gap_flags[k] == 1) anchors.push_back(k + 1 + P[k + 1]);
  const std::size_t T = p.target == 0 ? 1 : std::min(p.target, std::max<std::size_t>(W, 1));
  using Cost = std::array<std::size_t, 6>;
  // cell[k] holds the lowest cost of setting the first k items and the start of the last line in
  // that layout. Costs compare from left to right, so one column of overflow outweighs everything
  // after it.
  std::vector<std::optional<std::pair<Cost, std::size_t>>> cell(n + 1);
  cell[0] = {Cost{}, 0};
  for (std::size_t i = 0; i < n; ++i) {
    if (!cell[i]) continue;
    const std::size_t start = i == 0 ? p.first_start : p.later_start;
    for (std::size_t j = i + 1; j <= n; ++j) {
      const std::size_t end = start + (P[j] - P[i]) + (j - i - 1);
      // A line stops growing at the first item that makes it overflow. If its first item alone is
      // already too wide, longer lines are tried as well.
      if (end > W && j > i + 1) {
        const std::size_t before = start + (P[j - 1] - P[i]) + (j - i - 2);
        if (before <= W) break;
      }
      std::size_t inside = 0;
      for (std::size_t g = i; g + 2 <= j; ++g)
        inside += p.gap_flags[g] == 1;
      Cost c = cell[i]->first;
      c[0] += end > W ? end - W : 0;
      // The last line may be short: it pays for overflow, flagged gaps inside it and its own
      // existence, but not for missing the target.
      if (j == n) {
        c[2] += inside;
      } else {
        const bool g = p.gap_flags[j - 1] == 1;
        std::size_t distance = 0;
        if (!g && !anchors.empty()) {
          distance = SIZE_MAX;
          const std::size_t off = j + P[j];
          for (std::size_t a : anchors)
            distance = std::min(distance, off > a ? off - a : a - off);
        }
        // A short line is excused if the next item would have brought it to the target.
        const bool reaches = end >= T || end + 1 + p.widths[j] >= T;
        c[1] += reaches ? 0 : T - end;
        c[2] += inside + (g ? 0 : 1);
        c[3] += distance;
        c[4] += T > end ? T - end : end - T;
      }
      c[5] += 1;
      // The strict comparison keeps the earliest start on a tie.
      if (!cell[j] || c < cell[j]->first) cell[j] = {c, i};
    }
  }
  for (std::size_t j = n; j > 0;) {
    const std::size_t i = cell[j]->second;
    if (i > 0) breaks[i - 1] = 1;
    j = i;
  }
  return breaks;
}

TEST(OptimalFill, OffsetsAndAnchors) {
  const std::vector<std::size_t> widths{3, 1, 3, 3};
  const std::vector<std::size_t> offsets = item_offsets(widths);
  EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 4, 6, 10}));
  const std::vector<std::uint8_t> flags{0, 1, 1};
  EXPECT_EQ(anchor_offsets(offsets, flags), (std::vector<std::size_t>{6, 10}));
}

TEST(OptimalFill, SpecifiedExamples) {
  struct Case {
    std::vector<std::size_t> widths;
    std::vector<std::uint8_t> flags;
    std::size_t target;
    std::vector<std::uint8_t> expected;
  };
  // In the second case the first line is 9 wide, one off the target of 8. Flagging gap 1 in the
  // third moves the break there, as a flagged gap outranks closeness to the target.
  const std::vector<Case> cases = {
      {{3, 3, 3, 3}, {0, 0, 0}, 10, {0, 1, 0}},
      {{3, 1, 3, 3}, {0, 0, 0}, 8, {0, 0, 1}},
      {{3, 1, 3, 3}, {0, 1, 0}, 8, {0, 1, 0}},
      {{3, 3, 3, 3}, {0, 0, 1}, 10, {0, 1, 0}},
      {{11, 3}, {0}, 10, {1}}, // a forced break counts as one column wider than the line
  };
  for (const Case& c : cases) {
    OptimalFillProblem p;
    p.widths = c.widths;
    p.gap_flags = c.flags;
    p.target = c.target;
    p.line_width = 10;
    std::vector<std::uint8_t> breaks(c.widths.size() - 1);
    choose_breaks(p, breaks);
    EXPECT_EQ(breaks, c.expected);
  }
}

TEST(OptimalFill, AgreesWithThePlainProgrammeOnRandomParagraphs) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t n = 2 + rng() % 14;
    std::vector<std::size_t> widths(n);
    std::vector<std::uint8_t> flags(n - 1);
    const std::size_t W = 1 + rng() % 24;
    for (auto& w : widths)
      w = rng() % 5 == 0 ? W + 1 : rng() % 9;
    for (auto& f : flags)
      f = rng() % 4 == 0;
    OptimalFillProblem p;
    p.widths = widths;
    p.gap_flags = flags;
    p.line_width = W;
    // The target may be 0 or exceed the width, and the starts may lie beyond it, to reach the
    // clamping and overflow paths.
    p.target = rng() % 30;
    p.first_start = rng() % 30;
    p.later_start = rng() % 3 == 0 ? W + rng() % 5 : rng() % (W + 1);
    std::vector<std::uint8_t> breaks(n - 1);
    choose_breaks(p, breaks);
    ASSERT_EQ(breaks, reference_breaks(p)) << "round " << round;
  }
}

TEST(OptimalFill, MissingFlagsCountAsOrdinaryGaps) {
  const std::vector<std::size_t> widths{4, 4, 4};
  OptimalFillProblem p;
  p.widths = widths;
  p.line_width = 9;
  p.target = 9;
  std::vector<std::uint8_t> breaks(2);
  choose_breaks(p, breaks);
  EXPECT_EQ(breaks, (std::vector<std::uint8_t>{0, 1}));
}

} // namespace
} // namespace quorvel::formatter::printer

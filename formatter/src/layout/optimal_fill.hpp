#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::formatter::printer {

// Where item k would start if all items stood on one line with one space between every two:
// offset(k) = k + P[k], P the prefix sums of the widths. Index 0 holds 0.
std::vector<std::size_t> item_offsets(std::span<const std::size_t> widths);

// The offsets of the preferred break points: offset(k + 1) for every gap k whose flag is set,
// in gap order (so ascending).
std::vector<std::size_t> anchor_offsets(std::span<const std::size_t> offsets,
                                        std::span<const std::uint8_t> gap_flags);

struct OptimalFillProblem {
  std::span<const std::size_t> widths;     // item widths; a forced break counts line_width + 1
  std::span<const std::uint8_t> gap_flags; // one per gap; a missing flag counts 0
  std::size_t target = 0;                  // preferred line end (0 means 1)
  std::size_t line_width = 0;
  std::size_t first_start = 0; // column where the first line starts
  std::size_t later_start = 0; // column where every later line starts
};

// The line breaks of an optimal fill: `breaks[k]` is set to 1 when the line breaks in gap k.
// Minimises, in this order: the columns beyond the width; the shortfall before the target of
// lines that end early although their next item would also end before it; the preferred
// break points left inside lines plus the breaks taken elsewhere; the distance of those breaks
// from the nearest preferred point; the distance of line ends from the target; the number of
// lines. `breaks` has one byte per gap.
void choose_breaks(const OptimalFillProblem& problem, std::span<std::uint8_t> breaks);

} // namespace quorvel::formatter::printer

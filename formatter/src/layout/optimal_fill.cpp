#include "layout/optimal_fill.hpp"

#include "layout/width.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace quorvel::formatter::printer {

namespace {

using Cost = std::array<std::size_t, 6>;

struct Cell {
  Cost cost{};
  std::size_t start = 0;
};

std::size_t abs_diff(std::size_t a, std::size_t b) {
  return a > b ? a - b : b - a;
}

// The distance from `offset` to the nearest anchor (the anchors are ascending).
std::size_t nearest_anchor(std::span<const std::size_t> anchors, std::size_t offset) {
  const auto it = std::lower_bound(anchors.begin(), anchors.end(), offset);
  std::size_t best = kWidthMax;
  if (it != anchors.end()) best = *it - offset;
  if (it != anchors.begin()) best = std::min(best, offset - *(it - 1));
  return best;
}

constexpr std::size_t kSmall = std::size_t{1} << 32;

} // namespace

std::vector<std::size_t> item_offsets(std::span<const std::size_t> widths) {
  std::vector<std::size_t> offsets(widths.size(), 0);
  std::size_t sum = 0;
  for (std::size_t k = 1; k < widths.size(); ++k) {
    sum = sat_add(sum, widths[k - 1]);
    offsets[k] = sat_add(k, sum);
  }
  return offsets;
}

std::vector<std::size_t> anchor_offsets(std::span<const std::size_t> offsets,
                                        std::span<const std::uint8_t> gap_flags) {
  std::vector<std::size_t> anchors;
  for (std::size_t k = 0; k < gap_flags.size() && k + 1 < offsets.size(); ++k) {
    if (gap_flags[k] == 1) anchors.push_back(offsets[k + 1]);
  }
  return anchors;
}

void choose_breaks(const OptimalFillProblem& p, std::span<std::uint8_t> breaks) {
  std::fill(breaks.begin(), breaks.end(), std::uint8_t{0});
  const std::size_t n = p.widths.size();
  if (n < 2) return;
  const std::size_t W = p.line_width;
  const auto flag = [&](std::size_t gap) -> bool {
    return gap < p.gap_flags.size() && p.gap_flags[gap] == 1;
  };

  std::vector<std::size_t> prefix(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k)
    prefix[k + 1] = sat_add(prefix[k], p.widths[k]);
  // flagged[k]: the number of flagged gaps before gap k.
  std::vector<std::size_t> flagged(n, 0);
  for (std::size_t k = 1; k < n; ++k)
    flagged[k] = flagged[k - 1] + (flag(k - 1) ? 1 : 0);

  const std::vector<std::size_t> offsets = item_offsets(p.widths);
  const std::vector<std::size_t> anchors =
      anchor_offsets(offsets, p.gap_flags.first(std::min(p.gap_flags.size(), n - 1)));
  const std::size_t T = p.target == 0 ? 1 : std::min(p.target, std::max<std::size_t>(W, 1));

  // Once a line of one item overflows, every longer line from the same start overflows by
  // more than a line of that item followed by one line per further item (when later lines
  // start within the width), so those longer lines can never be chosen and are not tried.
  // The argument needs exact sums: it is used only while nothing comes near saturation.
  const bool prune_overflow = p.later_start <= W && W < kSmall && prefix[n] < kSmall &&
                              p.first_start < kSmall && n < (std::size_t{1} << 24);

  std::vector<std::optional<Cell>> cells(n + 1);
  cells[0] = Cell{};
  for (std::size_t i = 0; i < n; ++i) {
    if (!cells[i]) continue;
    const Cost base = cells[i]->cost;
    const std::size_t line_start = i == 0 ? p.first_start : p.later_start;
    bool previous_fit = false;
    for (std::size_t j = i + 1; j <= n; ++j) {
      const std::size_t end = sat_add(sat_add(line_start, prefix[j] - prefix[i]), j - i - 1);
      if (end > W && j > i + 1 && previous_fit) break;
      previous_fit = end <= W;
      const std::size_t overflow = end > W ? end - W : 0;
      const std::size_t inside = flagged[j - 1] - flagged[i];
      Cost cost = base;
      cost[0] = sat_add(cost[0], overflow);
      if (j == n) {
        cost[2] = sat_add(cost[2], inside);
      } else {
        const bool preferred = flag(j - 1);
        const std::size_t distance =
            preferred || anchors.empty() ? 0 : nearest_anchor(anchors, offsets[j]);
        const bool reaches = end >= T || sat_add(sat_add(end, 1), p.widths[j]) >= T;
        cost[1] = sat_add(cost[1], reaches ? 0 : T - end);
        cost[2] = sat_add(cost[2], sat_add(inside, preferred ? 0 : 1));
        cost[3] = sat_add(cost[3], distance);
        cost[4] = sat_add(cost[4], abs_diff(T, end));
      }
      cost[5] = sat_add(cost[5], 1);
      if (!cells[j] || cost < cells[j]->cost) cells[j] = Cell{cost, i};
      if (prune_overflow && j == i + 1 && end > W) break;
    }
  }

  for (std::size_t j = n; j > 0;) {
    const std::size_t i = cells[j]->start;
    if (i > 0) breaks[i - 1] = 1;
    j = i;
  }
}

} // namespace quorvel::formatter::printer

/*
 * Arithmetic and lookups on lists of half-open text ranges. subtract_ranges and intersect_ranges
 * build new lists, and the other functions query one. The subtraction needs its spans sorted by
 * start, and the two lookups by offset need regions that are sorted and do not overlap; the order
 * is not checked. The remaining queries scan the list and accept it in any order.
 */
#include "latex/regions.hpp"

#include <algorithm>
#include <limits>

namespace quorvel::formatter::core {

// The cursor marks where the part not yet removed begins. Taking [2,4) and [6,12) from [0,10)
// emits [0,2), moves to 4, emits [4,6), then moves to 12 and stops, so no tail is left.
Regions subtract_ranges(Regions ranges, std::span<const tree::TextRange> spans) {
  if (spans.empty()) return ranges;
  Regions out;
  out.reserve(ranges.size());
  for (const tree::TextRange range : ranges) {
    tree::TextSize cursor = range.start();
    for (const tree::TextRange span : spans) {
      // Later spans start no earlier, so none of them can reach this range.
      if (span.start() >= range.end()) break;
      if (span.end() <= cursor) continue;
      if (span.start() > cursor) out.emplace_back(cursor, span.start());
      cursor = std::max(cursor, span.end());
      if (cursor >= range.end()) break;
    }
    if (cursor < range.end()) out.emplace_back(cursor, range.end());
  }
  return out;
}

Regions intersect_ranges(std::span<const tree::TextRange> ranges,
                         std::span<const tree::TextRange> with) {
  Regions out;
  for (const tree::TextRange range : ranges) {
    for (const tree::TextRange other : with) {
      const tree::TextSize start = std::max(range.start(), other.start());
      const tree::TextSize end = std::min(range.end(), other.end());
      if (start < end) out.emplace_back(start, end);
    }
  }
  // Pairs are found in the order of the first list, so the result is sorted for the lookups below.
  // Overlapping pieces are not merged.
  std::sort(out.begin(), out.end(),
            [](tree::TextRange a, tree::TextRange b) { return a.start() < b.start(); });
  return out;
}

// One region must hold the whole range: [2,6) is not within [0,4) and [4,8) together.
bool within_region(std::span<const tree::TextRange> regions, tree::TextRange range) {
  return std::any_of(regions.begin(), regions.end(),
                     [&](tree::TextRange region) { return region.contains_range(range); });
}

bool starts_in_region(std::span<const tree::TextRange> regions, tree::TextSize offset) {
  const auto after = std::upper_bound(
      regions.begin(), regions.end(), offset,
      [](tree::TextSize value, tree::TextRange region) { return value < region.start(); });
  // The region before the first one that starts past the offset is the sole candidate. With [0,5)
  // and [8,12), offset 5 finds [0,5), whose end is excluded, so the answer is false.
  if (after == regions.begin()) return false;
  return offset < std::prev(after)->end();
}

RegionStretch region_stretch(std::span<const tree::TextRange> regions, tree::TextSize offset) {
  const auto after = std::upper_bound(
      regions.begin(), regions.end(), offset,
      [](tree::TextSize value, tree::TextRange region) { return value < region.start(); });
  if (after != regions.begin() && offset < std::prev(after)->end()) {
    return RegionStretch{true, std::prev(after)->end()};
  }
  // Outside the regions the answer holds up to the next start, or to the largest offset after the
  // last region. With [0,5) and [8,12), offset 6 gives false until 8.
  const tree::TextSize until =
      after == regions.end() ? std::numeric_limits<tree::TextSize>::max() : after->start();
  return RegionStretch{false, until};
}

bool overlaps_region(std::span<const tree::TextRange> regions, tree::TextRange range) {
  return std::any_of(regions.begin(), regions.end(), [&](tree::TextRange region) {
    // Ranges that merely touch do not overlap, but an empty range strictly inside a region does.
    return region.start() < range.end() && range.start() < region.end();
  });
}

} // namespace quorvel::formatter::core

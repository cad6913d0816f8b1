#pragma once

// Operations on sorted lists of half-open byte ranges: the expl3 and format-off regions.

#include "latex/context.hpp"

#include <span>

namespace quorvel::formatter::core {

// The parts of each range, in order, that no span covers: the pieces before, between and
// after the spans that overlap it; empty pieces are left out. `ranges` is sorted and
// non-overlapping; `spans` is sorted by start. No span gives the ranges unchanged.
Regions subtract_ranges(Regions ranges, std::span<const tree::TextRange> spans);

// Every non-empty overlap of a range with one of `with`, in order. Both lists are sorted by
// start and non-overlapping.
Regions intersect_ranges(std::span<const tree::TextRange> ranges,
                         std::span<const tree::TextRange> with);

// Whether one region contains the whole range (start and end inclusive at the region's ends).
bool within_region(std::span<const tree::TextRange> regions, tree::TextRange range);

// Whether an offset lies in one of the sorted regions: the last region starting at or before
// it is found by bisection.
bool starts_in_region(std::span<const tree::TextRange> regions, tree::TextSize offset);

// The stretch of offsets from `offset` on that `starts_in_region` answers alike: the answer at
// `offset`, and the first offset after it where the answer may change (the end of the region
// that holds `offset`, else the start of the next region; past the last region, none ends it).
struct RegionStretch {
  bool inside = false;
  tree::TextSize until = 0;
};
RegionStretch region_stretch(std::span<const tree::TextRange> regions, tree::TextSize offset);

// Whether a region overlaps the range (region start < range end and range start < region end).
bool overlaps_region(std::span<const tree::TextRange> regions, tree::TextRange range);

} // namespace quorvel::formatter::core

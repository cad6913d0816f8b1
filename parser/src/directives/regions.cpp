/*
 * Sorts the ranges, then folds them in one pass into a list where no two overlap or touch.
 */
#include "directives/regions.hpp"

#include <algorithm>

namespace quorvel::directives {

void sort_and_merge(std::vector<tree::TextRange>& ranges) {
  std::sort(ranges.begin(), ranges.end(), [](tree::TextRange a, tree::TextRange b) {
    return a.start() != b.start() ? a.start() < b.start() : a.end() < b.end();
  });
  std::vector<tree::TextRange> merged;
  merged.reserve(ranges.size());
  for (tree::TextRange r : ranges) {
    // Starts are sorted, so only the last kept range can meet `r`: 0-4 and 4-6 give 0-6, and 2-3
    // inside 0-6 changes nothing.
    if (!merged.empty() && r.start() <= merged.back().end()) {
      merged.back() = merged.back().cover(r);
    } else {
      merged.push_back(r);
    }
  }
  ranges = std::move(merged);
}

} // namespace quorvel::directives

#include "linter/suppression.hpp"

#include <algorithm>

namespace quorvel::linter {

namespace {

// The ranges widened, sorted and with overlapping ones merged, so that at most one range can
// hold a given start.
std::vector<ByteRange> widen(const std::vector<tree::TextRange>& ranges) {
  std::vector<ByteRange> sorted;
  sorted.reserve(ranges.size());
  for (const tree::TextRange& range : ranges)
    sorted.emplace_back(range.start(), range.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<ByteRange> out;
  for (const ByteRange& range : sorted) {
    if (!out.empty() && range.first <= out.back().second) {
      out.back().second = std::max(out.back().second, range.second);
    } else {
      out.push_back(range);
    }
  }
  return out;
}

// Whether one of the sorted, merged ranges holds start..end: only the last range that starts at
// or before `start` can.
bool covered(const std::vector<ByteRange>& ranges, std::size_t start, std::size_t end) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), start,
                                [](std::size_t s, const ByteRange& r) { return s < r.first; });
  return after != ranges.begin() && end <= std::prev(after)->second;
}

} // namespace

LintSuppressions LintSuppressions::from_directives(const directives::Directives& directives) {
  LintSuppressions suppressions;
  suppressions.all_rules = widen(directives.lint_regions);
  for (const auto& [rule, ranges] : directives.rule_regions) {
    suppressions.by_rule.emplace(rule, widen(ranges));
  }
  return suppressions;
}

bool LintSuppressions::is_suppressed(std::string_view rule, std::size_t start,
                                     std::size_t end) const {
  if (covered(all_rules, start, end)) return true;
  const auto it = by_rule.find(rule);
  return it != by_rule.end() && covered(it->second, start, end);
}

} // namespace quorvel::linter

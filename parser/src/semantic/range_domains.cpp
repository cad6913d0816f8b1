#include "semantic/domains.hpp"

#include <algorithm>

namespace quorvel::semantic {

DomainCode RangeDomains::at(std::uint32_t offset) const {
  // The last range that starts at or before the offset.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                                [](std::uint32_t o, const DomainRange& r) { return o < r.start; });
  if (after == ranges_.begin()) return DomainCode::Unspecified;
  const DomainRange& range = *std::prev(after);
  return offset < range.end ? range.domain : DomainCode::Unspecified;
}

void RangeDomains::record(std::uint32_t start, std::uint32_t end, DomainCode domain) {
  if (start >= end) return;
  if (!ranges_.empty()) {
    DomainRange& last = ranges_.back();
    if (start < last.end) return;
    if (last.end == start && last.domain == domain) {
      last.end = end;
      return;
    }
  }
  ranges_.push_back({start, end, domain});
}

} // namespace quorvel::semantic

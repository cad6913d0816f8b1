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

} // namespace quorvel::semantic

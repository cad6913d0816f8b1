#pragma once

#include "directives/collect.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::linter {

using ByteRange = std::pair<std::size_t, std::size_t>;

// The byte ranges in which in-source directives suppress findings.
struct LintSuppressions {
  // Ranges in which every rule is suppressed; sorted, none overlapping.
  std::vector<ByteRange> all_rules;
  // Rule id -> its ranges; sorted, none overlapping.
  std::map<std::string, std::vector<ByteRange>, std::less<>> by_rule;

  static LintSuppressions from_directives(const directives::Directives& directives);

  // Whether one range of all rules, or of this rule, holds the whole of start..end.
  bool is_suppressed(std::string_view rule, std::size_t start, std::size_t end) const;
};

} // namespace quorvel::linter

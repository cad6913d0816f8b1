#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::linter {

// Which rules' findings a run keeps. Selection never changes which rules run.
struct RuleSelection {
  // Enabled ids of both linters, in registry order, without duplicates.
  std::vector<std::string_view> enabled;
  // Names of `select` and `ignore` that are no rule id, in input order, duplicates kept.
  std::vector<std::string> unknown;

  // Always true for "parse"; otherwise whether the id is enabled (byte-wise).
  bool is_enabled(std::string_view id) const;
};

} // namespace quorvel::linter

namespace quorvel::linter::rules {

// The enabled ids: those that `select` names (when given), else every rule enabled by default;
// less those that `ignore` names. A name in either list that is no rule id is reported in
// `unknown`.
RuleSelection resolve_selection(const std::optional<std::vector<std::string>>& select,
                                const std::vector<std::string>& ignore);

} // namespace quorvel::linter::rules

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel::linter::rules {

// The BibTeX rules as the shared selection sees them: id and whether they run by default.
struct BibRuleEntry {
  std::string_view id;
  bool default_enabled;
};

// The 11 BibTeX rules in their registry order.
std::span<const BibRuleEntry> bib_rule_table();

// The documentation of a BibTeX rule: until the BibTeX linter brings its rules' texts and
// examples, the heading and whether the rule runs by default. Nothing for any other id.
std::optional<std::string> explain_bib(std::string_view id);

} // namespace quorvel::linter::rules

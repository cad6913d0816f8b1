#pragma once

#include <span>
#include <string_view>

namespace quorvel::linter::rules {

// The BibTeX rules as the shared selection sees them: id and whether they run by default.
struct BibRuleEntry {
  std::string_view id;
  bool default_enabled;
};

// The 11 BibTeX rules in their registry order. The BibTeX linter (`bib/linter/rules/registry`)
// builds its rules in this order and checks that the ids agree.
std::span<const BibRuleEntry> bib_rule_table();

} // namespace quorvel::linter::rules

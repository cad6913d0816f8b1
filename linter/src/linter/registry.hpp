#pragma once

#include "linter/rule.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::linter::rules {

// Rules in registry order, with the positions of the rules that want each syntax kind.
struct RuleIndex {
  RuleList rules;
  std::array<std::vector<std::uint32_t>, syntax::kKindCount> by_kind;
  // Some rule lists at least one kind.
  bool has_node_rules = false;
};

// A new list of the 34 LaTeX rules in registry order.
RuleList all();

// An index that takes over the rules.
RuleIndex build_index(RuleList rules);

// The process-wide index of all 34 rules (linting, the language server, rule examples),
// built on first use and read-only afterwards.
const RuleIndex& main_index();

// The process-wide index of the fix pass: only the rules that can fix, in registry order.
const RuleIndex& registry();

// The ids of the 34 LaTeX rules, of the 11 BibTeX rules and of the retired rule, each in its
// order.
std::span<const std::string_view> latex_rule_ids();
std::span<const std::string_view> bib_rule_ids();
std::span<const std::string_view> retired_rule_ids();

// Every LaTeX id, then every BibTeX id, then the retired id (46 entries; the two ids that both
// linters have appear twice).
std::vector<std::string_view> all_rule_ids();

// A known id: a LaTeX, BibTeX or retired rule.
bool is_known_rule_id(std::string_view name);

} // namespace quorvel::linter::rules

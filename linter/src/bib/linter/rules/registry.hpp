#pragma once

#include "bib/linter/rule.hpp"
#include "syntax/bibtex/kind.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The 11 BibTeX rules, their index by syntax kind and their documentation.
namespace quorvel::bib::linter::rules {

// Rules in registry order, with the positions of the rules that want each syntax kind.
struct BibRuleIndex {
  BibRuleList rules;
  std::array<std::vector<std::uint32_t>, kKindCount> by_kind;
  bool has_node_rules = false; // some rule lists at least one kind
};

// A new list of the 11 rules in registry order (the order of `linter::rules::bib_rule_table`).
BibRuleList all();

// The process-wide index of the 11 rules, built on first use and read-only afterwards.
const BibRuleIndex& index();

// The Markdown documentation of the BibTeX rule with that id, its examples linted live; nothing
// when no BibTeX rule has the id.
std::optional<std::string> explain(std::string_view id);

// The findings of one documentation example, linted as "references.bib" (its parse errors are
// not reported).
std::vector<Finding> run_example(std::string_view text);

} // namespace quorvel::bib::linter::rules

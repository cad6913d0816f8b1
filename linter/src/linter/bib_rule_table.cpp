/*
 * Keeps the ids and default switches of the BibTeX rules in one constant array and hands out a
 * read-only view of it.
 */
#include "linter/bib_rule_table.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Keep the size in step with the list: a missing entry would compile as an empty, disabled id.
constexpr std::array<BibRuleEntry, 11> kBibRules{{
    {"duplicate-key", true},
    {"deprecated-suppression-syntax", true},
    {"inert-suppression", true},
    {"missing-required-field", true},
    {"unknown-field", true},
    {"empty-field", true},
    {"duplicate-field", true},
    {"unused-string", true},
    {"undefined-string", true},
    {"title-capitalization", true},
    {"encoding-hints", true},
}};

} // namespace

std::span<const BibRuleEntry> bib_rule_table() {
  return kBibRules;
}

} // namespace quorvel::linter::rules

#include "linter/bib_rule_table.hpp"

#include "linter/explain.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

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

std::optional<std::string> explain_bib(std::string_view id) {
  for (const BibRuleEntry& entry : kBibRules) {
    if (entry.id != id) continue;
    RuleDocumentation doc;
    doc.id = entry.id;
    doc.default_enabled = entry.default_enabled;
    doc.example_file = "example.bib";
    doc.fence_language = "bib";
    return render_explanation(doc);
  }
  return std::nullopt;
}

} // namespace quorvel::linter::rules

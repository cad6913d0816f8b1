/*
 * Turns the `select` and `ignore` lists into the set of rule ids whose findings are kept, and
 * answers membership questions about it. Unknown names are collected first, then the two rule
 * tables are walked in turn, and ignored ids are removed last.
 */
#include "linter/selection.hpp"

#include "linter/bib_rule_table.hpp"
#include "linter/finding.hpp"
#include "linter/registry.hpp"
#include "linter/registry_table.hpp"

#include <algorithm>

namespace quorvel::linter {

bool RuleSelection::is_enabled(std::string_view id) const {
  // Answered before the list is searched, so naming this rule in `ignore` cannot switch it off.
  if (id == kParseRule) return true;
  return std::find(enabled.begin(), enabled.end(), id) != enabled.end();
}

} // namespace quorvel::linter

namespace quorvel::linter::rules {

namespace {

bool contains(const std::vector<std::string>& names, std::string_view id) {
  return std::find(names.begin(), names.end(), id) != names.end();
}

bool is_latex_id(std::string_view id) {
  const auto ids = latex_rule_ids();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

RuleSelection resolve_selection(const std::optional<std::vector<std::string>>& select,
                                const std::vector<std::string>& ignore) {
  RuleSelection selection;
  const auto report_unknown = [&](const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (!is_known_rule_id(name)) selection.unknown.push_back(name);
    }
  };
  if (select) report_unknown(*select);
  report_unknown(ignore);

  // An id shared by both linters is listed once, at its LaTeX place.
  for (const RegistryEntry& entry : registry_table()) {
    // A `select` that is given but empty still counts as given: it matches no id and enables
    // nothing, instead of falling back to the defaults.
    if (select ? contains(*select, entry.id) : entry.default_enabled) {
      selection.enabled.push_back(entry.id);
    }
  }
  for (const BibRuleEntry& entry : bib_rule_table()) {
    if (is_latex_id(entry.id)) continue;
    if (select ? contains(*select, entry.id) : entry.default_enabled) {
      selection.enabled.push_back(entry.id);
    }
  }
  // Runs after both tables so that `ignore` wins: selecting a and b while ignoring b leaves only
  // a.
  std::erase_if(selection.enabled, [&](std::string_view id) { return contains(ignore, id); });
  return selection;
}

} // namespace quorvel::linter::rules

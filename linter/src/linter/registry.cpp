/*
 * Turns the static rule tables into live rule objects, lookup indexes and id lists. `all` makes
 * one rule per table row, `build_index` files their positions by syntax kind, and `main_index` and
 * `registry` each keep one such index built on first use. The id functions read the tables without
 * creating a rule.
 */
#include "linter/registry.hpp"

#include "base/internal_error.hpp"
#include "linter/bib_rule_table.hpp"
#include "linter/registry_table.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

// The stand-in of a rule whose code does not exist yet: it has the row's id, severity, default
// and fixability, and reports nothing.
class PendingRule final : public LintRule {
public:
  explicit PendingRule(const RegistryEntry& entry) : entry_(entry) {}
  std::string_view id() const override { return entry_.id; }
  Severity severity() const override { return entry_.severity; }
  bool default_enabled() const override { return entry_.default_enabled; }
  std::string_view description() const override { return {}; }
  std::string_view example_file() const override { return entry_.example_file; }
  bool fixable() const override { return entry_.fixable; }

private:
  const RegistryEntry& entry_;
};

// The loop trusts N and does not look at the table's size, so the table needs at least N rows;
// rows beyond N would be left out. The views point at the ids in the table and copy no characters.
template <std::size_t N>
constexpr std::array<std::string_view, N> ids_of(std::span<const RegistryEntry> table) {
  std::array<std::string_view, N> ids{};
  for (std::size_t i = 0; i < N; ++i)
    ids[i] = table[i].id;
  return ids;
}

const std::array<std::string_view, 34>& latex_ids() {
  static const auto ids = ids_of<34>(registry_table());
  return ids;
}

const std::array<std::string_view, 11>& bib_ids() {
  static const auto ids = [] {
    std::array<std::string_view, 11> out{};
    const auto table = bib_rule_table();
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = table[i].id;
    return out;
  }();
  return ids;
}

constexpr std::array<std::string_view, 1> kRetiredIds{"mismatched-delimiter"};

} // namespace

RuleList all() {
  RuleList rules;
  rules.reserve(registry_table().size());
  for (const RegistryEntry& entry : registry_table()) {
    // A row without a factory still yields a rule, so position i in the list is row i of the
    // table.
    rules.push_back(entry.make ? entry.make() : std::make_unique<PendingRule>(entry));
  }
  return rules;
}

RuleIndex build_index(RuleList rules) {
  RuleIndex index;
  index.rules = std::move(rules);
  for (std::uint32_t i = 0; i < index.rules.size(); ++i) {
    // The kinds come from the rule object, not from the row's `kinds`. Positions are added in
    // rising order, so each list in `by_kind` keeps registry order.
    const auto kinds = index.rules[i]->kinds();
    for (syntax::SyntaxKind kind : kinds) {
      const auto raw = static_cast<std::size_t>(kind);
      // Checked before indexing, since `by_kind` has exactly `kKindCount` slots.
      if (raw >= syntax::kKindCount) {
        base::internal_error("a lint rule lists a syntax kind that no element has");
      }
      index.by_kind[raw].push_back(i);
    }
    if (!kinds.empty()) index.has_node_rules = true;
  }
  return index;
}

const RuleIndex& main_index() {
  static const RuleIndex index = build_index(all());
  return index;
}

const RuleIndex& registry() {
  static const RuleIndex index = [] {
    RuleList rules = all();
    // Filtering has to come before indexing, because `by_kind` holds positions in the shortened
    // list. With `duplicate-label` (row 2) gone, `deprecated-command` moves from position 3 to 2,
    // so positions from `main_index` do not carry over.
    std::erase_if(rules, [](const std::unique_ptr<LintRule>& rule) { return !rule->fixable(); });
    return build_index(std::move(rules));
  }();
  return index;
}

std::span<const std::string_view> latex_rule_ids() {
  return latex_ids();
}

std::span<const std::string_view> bib_rule_ids() {
  return bib_ids();
}

std::span<const std::string_view> retired_rule_ids() {
  return kRetiredIds;
}

std::vector<std::string_view> all_rule_ids() {
  std::vector<std::string_view> ids;
  ids.reserve(latex_ids().size() + bib_ids().size() + kRetiredIds.size());
  ids.insert(ids.end(), latex_ids().begin(), latex_ids().end());
  ids.insert(ids.end(), bib_ids().begin(), bib_ids().end());
  ids.insert(ids.end(), kRetiredIds.begin(), kRetiredIds.end());
  return ids;
}

bool is_known_rule_id(std::string_view name) {
  // Exact, case-sensitive comparison; a retired id counts as known although `all` creates no rule
  // for it.
  const auto contains = [&](std::span<const std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), name) != ids.end();
  };
  return contains(latex_ids()) || contains(bib_ids()) || contains(kRetiredIds);
}

} // namespace quorvel::linter::rules

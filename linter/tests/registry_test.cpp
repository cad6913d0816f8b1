// The registry table, the two process-wide indexes and the id lists.
#include "linter/registry.hpp"
#include "linter/registry_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace quorvel::linter::rules {
namespace {

using ::testing::ElementsAre;

// Rules and table rows are paired by position, so a new rule has to take the same place in both.
// The two size checks are assertions because the loop indexes the table by the rule's position.
TEST(Registry, EveryWrittenRuleAgreesWithItsRow) {
  const RuleList rules = all();
  const auto table = registry_table();
  ASSERT_EQ(rules.size(), 34u);
  ASSERT_EQ(table.size(), 34u);
  std::set<std::string_view> ids;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const LintRule& rule = *rules[i];
    const RegistryEntry& row = table[i];
    SCOPED_TRACE(row.id);
    // `insert` reports false when the id was already there.
    EXPECT_TRUE(ids.insert(row.id).second) << "duplicate id";
    EXPECT_EQ(rule.id(), row.id);
    EXPECT_EQ(rule.severity(), row.severity);
    EXPECT_EQ(rule.default_enabled(), row.default_enabled);
    EXPECT_EQ(rule.fixable(), row.fixable);
    EXPECT_EQ(rule.example_file(), row.example_file);
    // A row without a factory has no written rule behind it; just the metadata above is compared.
    if (!row.make) continue;
    // A written rule lists exactly its row's kinds, provides its row's hook, and documents
    // itself.
    const auto kinds = rule.kinds();
    // Passing both end iterators makes a difference in length fail too, and the order of the kinds
    // counts.
    EXPECT_TRUE(std::equal(kinds.begin(), kinds.end(), row.kinds.begin(), row.kinds.end()));
    // Together these two lines tie the hook to what the rule offers: a row with some other hook
    // must have neither a visitor nor kinds.
    EXPECT_EQ(rule.visitor() != nullptr, row.hook == Hook::Visitor);
    EXPECT_EQ(!kinds.empty(), row.hook == Hook::Node);
    EXPECT_FALSE(rule.description().empty());
  }
}

// Besides the membership, this pins the order of the fix-pass index, so inserting a fixable rule
// means adding its id at the right place.
TEST(Registry, FixPassIndexHoldsTheEighteenFixableRules) {
  const RuleIndex& index = registry();
  std::vector<std::string_view> ids;
  for (const auto& rule : index.rules)
    ids.push_back(rule->id());
  EXPECT_THAT(ids, ElementsAre("abbreviation-spacing", "blank-line-in-keyval", "deprecated-command",
                               "deprecated-suppression-syntax", "missing-nonbreaking-space",
                               "obsolete-environment", "primitive-command", "dollar-display-math",
                               "ellipsis", "invalid-macrocode-frame", "straight-quotes",
                               "swallowed-space", "space-before-command", "dash-length",
                               "times-variable", "math-operator-name", "redundant-script-braces",
                               "label-before-caption"));
  // The main index holds the whole table, not just the fixable part.
  EXPECT_EQ(main_index().rules.size(), 34u);
  // The same address twice shows that the index is built once and then shared.
  EXPECT_EQ(&main_index(), &main_index());
}

// Rules that list kinds, to see how the index files them.
class KindsRule final : public LintRule {
public:
  // The id is kept as a view, so it must outlive the rule; the tests pass literals.
  KindsRule(std::string_view id, std::vector<syntax::SyntaxKind> kinds)
      : id_(id), kinds_(std::move(kinds)) {}
  std::string_view id() const override { return id_; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return "test"; }
  // The span points into the rule's own vector and is valid only while the rule lives.
  std::span<const syntax::SyntaxKind> kinds() const override { return kinds_; }

private:
  std::string_view id_;
  std::vector<syntax::SyntaxKind> kinds_;
};

// The entries under a kind are positions in the rule list. Rule `b` has no kinds and is filed
// nowhere, but it still takes position 1, so `WORD` holds 0 and 2.
TEST(Registry, IndexFilesRulesUnderTheirKindsInOrder) {
  using K = syntax::SyntaxKind;
  RuleList rules;
  rules.push_back(std::make_unique<KindsRule>("a", std::vector{K::COMMAND, K::WORD}));
  rules.push_back(std::make_unique<KindsRule>("b", std::vector<K>{}));
  rules.push_back(std::make_unique<KindsRule>("c", std::vector{K::WORD}));
  const RuleIndex index = build_index(std::move(rules));
  EXPECT_TRUE(index.has_node_rules);
  EXPECT_THAT(index.by_kind[static_cast<std::size_t>(K::WORD)], ElementsAre(0u, 2u));
  EXPECT_THAT(index.by_kind[static_cast<std::size_t>(K::COMMAND)], ElementsAre(0u));
  EXPECT_TRUE(index.by_kind[static_cast<std::size_t>(K::ROOT)].empty());

  // A list whose rules name no kinds needs no walk over nodes for them, which the flag tells.
  RuleList none;
  none.push_back(std::make_unique<KindsRule>("b", std::vector<K>{}));
  EXPECT_FALSE(build_index(std::move(none)).has_node_rules);
}

TEST(Registry, AllRuleIdsListLatexThenBibtexThenRetired) {
  const std::vector<std::string_view> ids = all_rule_ids();
  // The borders checked below give 34 ids from position 0, 11 from position 34 and one at 45,
  // which add up to 46.
  ASSERT_EQ(ids.size(), 46u);
  EXPECT_EQ(ids.front(), "abbreviation-spacing");
  EXPECT_EQ(ids[33], "label-before-caption");
  EXPECT_EQ(ids[34], "duplicate-key");
  EXPECT_EQ(ids[44], "encoding-hints");
  EXPECT_EQ(ids.back(), "mismatched-delimiter");
  // Ids are unique within the registry table but not in this joined list: these two occur twice,
  // so a caller must not treat it as a set.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "inert-suppression"), 2);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "deprecated-suppression-syntax"), 2);
}

} // namespace
} // namespace quorvel::linter::rules

// The BibTeX rule registry and the rules' documentation.
#include "bib/linter/rules/registry.hpp"
#include "linter/bib_rule_table.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::linter::rules {
namespace {

TEST(BibRegistry, FollowsTheSharedTable) {
  const auto table = ::quorvel::linter::rules::bib_rule_table();
  const BibRuleIndex& rules = index();
  // This has to be an assertion that ends the test, because the loop indexes the registry with
  // positions of the table.
  ASSERT_EQ(rules.rules.size(), table.size());
  // Position i must hold the same rule on both sides, so reordering one list without the other
  // fails here even when the set of rules is unchanged.
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(rules.rules[i]->id(), table[i].id);
    EXPECT_EQ(rules.rules[i]->default_enabled(), table[i].default_enabled);
    const Severity expected = table[i].id == "encoding-hints" ? Severity::Hint : Severity::Warning;
    EXPECT_EQ(rules.rules[i]->severity(), expected) << table[i].id;
  }
  EXPECT_TRUE(rules.has_node_rules);
  // These counts are exact: a rule added to or removed from the FIELD or ENTRY bucket changes
  // them.
  EXPECT_EQ(rules.by_kind[to_raw(SyntaxKind::FIELD)].size(), 3u);
  EXPECT_EQ(rules.by_kind[to_raw(SyntaxKind::ENTRY)].size(), 3u);
}

// Every example shows a finding of its own rule: a documentation example that the rule does not
// flag would document nothing.
TEST(BibRegistry, EveryExampleShowsItsRule) {
  for (const auto& rule : index().rules) {
    ASSERT_FALSE(rule->examples().empty()) << rule->id();
    EXPECT_FALSE(rule->description().empty()) << rule->id();
    for (const RuleExample& example : rule->examples()) {
      // An example may also trigger other rules, so one finding of its own rule is enough.
      bool found = false;
      for (const Finding& finding : run_example(example.code)) {
        found = found || finding.rule == rule->id();
        EXPECT_EQ(finding.path, "references.bib");
      }
      EXPECT_TRUE(found) << rule->id() << ": " << example.title;
    }
  }
}

TEST(BibRegistry, Explain) {
  EXPECT_FALSE(explain("no-such-rule"));
  // Neither name yields an explanation, so the result is an empty optional rather than an empty
  // string.
  EXPECT_FALSE(explain("dash-length"));
  const std::optional<std::string> text = explain("empty-field");
  ASSERT_TRUE(text);
  // `rfind` with position 0 can match at the start only, which makes this a prefix check.
  EXPECT_EQ(text->rfind("## `empty-field`\n\nFlag a field whose value is empty", 0), 0u);
  EXPECT_NE(text->find("```bib\n@misc{key,\n"), std::string::npos);
  EXPECT_NE(text->find("field `note` is empty"), std::string::npos);
  // The fixed example no longer has the `note` line, and the comma that separated it from `title`
  // is gone too.
  EXPECT_NE(text->find("After applying the fix:\n\n```bib\n@misc{key,\n  title = {Draft}\n}\n```"),
            std::string::npos);
}

} // namespace
} // namespace quorvel::bib::linter::rules

// `@comment` suppression directives and the driver around them.
#include "bib/linter/check.hpp"
#include "bib/linter/suppression.hpp"
#include "bib/parse.hpp"
#include "bib_lint_support.hpp"
#include "linter/fix.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::linter {
namespace {

using testing::lint_described;
using Strings = std::vector<std::string>;

// The parse result lives only until this function returns, so callers slice directive ranges out
// of the text they passed in, not out of the tree.
LintSuppressions collect_of(std::string_view text) {
  const Parse parse = bib::parse(text);
  return suppression::collect(parse.syntax());
}

TEST(BibSuppression, DirectiveRecords) {
  const std::string text = "@comment{quorvel-ignore unused-string: intentional}\n"
                           "@comment(quorvel-format skip)\n"
                           "@comment{ quorvel off }\n"
                           "@comment{quorvel-lint on dash}\n"
                           "@comment{just a comment}\n"
                           "@comment{quorvel-ignore}\n"
                           "% quorvel-lint skip-file\n";
  const LintSuppressions suppressions = collect_of(text);
  // Seven lines give four records: the plain comment, `quorvel-ignore` without a rule and the `%`
  // line leave none. The assertion also guards the fixed indices used below.
  ASSERT_EQ(suppressions.directives.size(), 4u);
  // The family range covers just the leading word of the directive, without padding or action:
  // `@comment{ quorvel off }` gives `quorvel`.
  const auto word = [&](const BibDirective& d) {
    return text.substr(d.family_range.start(), d.family_range.len());
  };
  const BibDirective& retired = suppressions.directives[0];
  EXPECT_TRUE(retired.retired);
  // The rule text stops before the colon, so the reason `intentional` is not part of it.
  EXPECT_EQ(retired.rules, "unused-string");
  EXPECT_EQ(word(retired), "quorvel-ignore");
  EXPECT_EQ(text.substr(retired.range.start(), retired.range.len()),
            "@comment{quorvel-ignore unused-string: intentional}");
  EXPECT_EQ(retired.state, BibDirectiveState::Effective);
  EXPECT_EQ(suppressions.directives[1].state, BibDirectiveState::FormatInert);
  EXPECT_EQ(word(suppressions.directives[1]), "quorvel-format");
  EXPECT_EQ(word(suppressions.directives[2]), "quorvel");
  // The later `on dash` does not end this region, so the `off` is still open when the text ends.
  EXPECT_EQ(suppressions.directives[2].state, BibDirectiveState::OffOpenAtEnd);
  // `on dash` closes no region: `off` was opened for every rule, not for `dash`.
  EXPECT_EQ(suppressions.directives[3].state, BibDirectiveState::OnWithoutOff);
}

// The suppressions are filled in by hand here, so the lookup is tested without the parser or the
// collector.
TEST(BibSuppression, IsSuppressedMatchesRangesAndRuleTexts) {
  LintSuppressions suppressions;
  suppressions.all_rules.push_back(TextRange(10, 20));
  suppressions.by_rule["empty-field"].push_back(TextRange(30, 40));
  suppressions.by_rule["a,b"].push_back(TextRange(30, 40));
  EXPECT_TRUE(suppressions.is_suppressed("any", 10, 20));
  // Overlap is not enough: a finding must lie wholly inside a region. Here it starts at 9, one
  // byte before the region 10 to 20, while the exact range 10 to 20 above is hidden.
  EXPECT_FALSE(suppressions.is_suppressed("any", 9, 20));
  EXPECT_TRUE(suppressions.is_suppressed("empty-field", 31, 39));
  // Rule names are matched exactly, including case.
  EXPECT_FALSE(suppressions.is_suppressed("Empty-Field", 31, 39));
  // The key `a,b` is one opaque text and is not split at the comma, so it does not cover rule `a`.
  EXPECT_FALSE(suppressions.is_suppressed("a", 31, 39));
  // The start lies inside 30 to 40, but the end at 41 passes it, so the finding stays visible.
  EXPECT_FALSE(suppressions.is_suppressed("empty-field", 35, 41));
}

// In the case with `off` and `on` for one rule, the second and third `@foo{a}` are duplicates
// inside the region and stay hidden. `on empty-field` names another rule, so it closes nothing and
// is itself reported. Only after `on duplicate-key` does the fourth `@foo{a}` produce a finding.
TEST(BibSuppression, WhatEachDirectiveHides) {
  const struct {
    const char* name;
    std::string text;
    // The whole list is compared, so a row fixes the order of the findings as well as their
    // number.
    Strings expected;
  } cases[] = {
      {"skip hides every finding of the next entry",
       "@comment{quorvel-lint skip}\n\n@comment{other}\n@foo{k, note = {}, title = {DNA}}\n"
       "@foo{j, note = {}}\n",
       {"empty-field `note = {}`: field `note` is empty"}},
      {"skip with a rule hides that rule only",
       "@comment{quorvel-lint skip empty-field: reason}\n@foo{k, note = {}, title = {DNA}}\n",
       {"title-capitalization `DNA`: unprotected capitals `DNA` in `title`; wrap in braces "
        "(`{DNA}`) to keep case under title-lowercasing styles"}},
      {"skip with nothing after it hides nothing",
       "@foo{k, note = {}}\n@comment{quorvel-lint skip}\n@comment{x}\n\n",
       {"empty-field `note = {}`: field `note` is empty",
        "inert-suppression `@comment{quorvel-lint skip}`: `skip` has no following entry, so "
        "this directive does nothing"}},
      {"a % line between the directive and the entry is the target",
       "@comment{quorvel-lint skip}\n% note\n@foo{k, note = {}}\n",
       {"empty-field `note = {}`: field `note` is empty"}},
      {"off and on for one rule",
       "@comment{quorvel-lint off duplicate-key}\n@foo{a}\n@foo{a}\n"
       "@comment{quorvel-lint on empty-field}\n@foo{a}\n"
       "@comment{quorvel-lint on duplicate-key}\n@foo{a}\n",
       {"inert-suppression `@comment{quorvel-lint on empty-field}`: `on` has no matching `off`, "
        "so this directive closes no region",
        "duplicate-key `a`: cite key `a` is defined more than once"}},
      {"off without on hides to the end and is reported",
       "@foo{a}\n@comment{quorvel off}\n@foo{a}\n@foo{b, note = {}}\n",
       {"inert-suppression `@comment{quorvel off}`: `off` reaches the end of the file without a "
        "matching `on`"}},
      {"format directives suppress nothing",
       "@comment{quorvel-format skip}\n@foo{k, note = {}}\n",
       {"inert-suppression `@comment{quorvel-format skip}`: the BibTeX formatter does not "
        "support format suppression, so this directive does nothing",
        "empty-field `note = {}`: field `note` is empty"}},
      {"skip-file hides everything but the suppression rules",
       "@foo{k, note = {}}\n@comment{quorvel-lint skip-file}\n@comment{quorvel-lint on}\n",
       {"inert-suppression `@comment{quorvel-lint on}`: `on` has no matching `off`, so this "
        "directive closes no region"}},
      {"a retired directive works and is reported",
       "@comment{quorvel-ignore unused-string: intentional}\n@string{x = {X}}\n",
       {"deprecated-suppression-syntax `quorvel-ignore`: retired suppression syntax; use "
        "`@comment{quorvel-lint skip …}` instead"}},
      {"a rule list with commas matches no rule",
       "@comment{quorvel-lint skip empty-field,duplicate-key}\n@foo{k, note = {}}\n",
       {"empty-field `note = {}`: field `note` is empty"}},
  };
  // Entries of a type the field database does not know: no schema findings.
  for (const auto& c : cases) {
    // An empty rule name switches the filter of the helper off, so findings of every rule are
    // compared, including those about the directives themselves.
    EXPECT_EQ(lint_described(c.text, ""), c.expected) << c.name;
  }
}

// The fix rewrites only the retired word; rule, reason and delimiters stay.
TEST(BibSuppression, RetiredDirectivesAreRewritten) {
  // The third row has padding and a `%` before the retired word, which must survive the rewrite
  // along with the rule name.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"@comment{quorvel-ignore unused-string: intentional}\n@string{x = {X}}\n",
       "@comment{quorvel-lint skip unused-string: intentional}\n@string{x = {X}}\n"},
      {"@comment(quorvel-ignore-file)\n", "@comment(quorvel-lint skip-file)\n"},
      {"@comment{ % quorvel-ignore-file empty-field }\n",
       "@comment{ % quorvel-lint skip-file empty-field }\n"},
  };
  for (const auto& c : cases) {
    std::vector<::quorvel::linter::Fix> fixes;
    for (const Finding& finding : testing::findings_of(c.text, "deprecated-suppression-syntax")) {
      // The fix is dereferenced on the next line, so a finding without one must end the test here.
      ASSERT_TRUE(finding.fix) << c.text;
      fixes.push_back(*finding.fix);
    }
    // With no fix at all there would be nothing to apply, and with several the row would no longer
    // test a single rewrite.
    ASSERT_EQ(fixes.size(), 1u) << c.text;
    EXPECT_EQ(::quorvel::linter::fix::apply_fixes(c.text, fixes, false).text, c.expected);
  }
}

TEST(BibSuppression, ParseFindingsComeFirstAndAreNeverHidden) {
  // The first entry lacks its closing brace and the field `a` has no value, so the text has syntax
  // errors even though `skip-file` covers it.
  const std::string text = "@comment{quorvel-lint skip-file}\n@misc{k, note = {}\n@misc{j, a = }\n";
  const std::vector<::quorvel::linter::Finding> findings = check_text("refs.bib", text);
  ASSERT_GE(findings.size(), 2u);
  std::size_t parse_findings = 0;
  // This counts the leading run of parse findings. The bounds check comes first because the list
  // may hold nothing else.
  while (parse_findings < findings.size() && findings[parse_findings].rule == "parse")
    ++parse_findings;
  EXPECT_GE(parse_findings, 1u);
  // No parse finding may appear after that run, which proves they form one block at the front. If
  // every finding is a parse finding, the loop has nothing to check.
  for (std::size_t i = parse_findings; i < findings.size(); ++i)
    EXPECT_NE(findings[i].rule, "parse");
  EXPECT_EQ(findings.front().severity, ::quorvel::linter::Severity::Error);
  EXPECT_EQ(findings.front().path, "refs.bib");
}

TEST(BibCheck, FindingsOnOneRangeComeInRuleOrder) {
  // The second entry lacks only a date: `journal` counts as `journaltitle`, so it has exactly one
  // missing-field finding. That finding and the duplicate key both mark `K`, which leaves the
  // order between the two rules as the thing under test.
  const std::string text = "@book{k, title = {T}}\n@article{K, title = {T}, author = {A}, "
                           "journal = {J}}\n";
  const Strings described = lint_described(text);
  // Without two entries, `size() - 2` would wrap around, as the size is unsigned.
  ASSERT_GE(described.size(), 2u);
  // Counting from the end leaves the findings of the incomplete `@book` entry out of the
  // comparison.
  EXPECT_EQ(described[described.size() - 2],
            "duplicate-key `K`: cite key `K` is defined more than once");
  EXPECT_EQ(described.back(), "missing-required-field `K`: entry `article` is missing a required "
                              "field (`date` or `year`)");
}

} // namespace
} // namespace quorvel::bib::linter

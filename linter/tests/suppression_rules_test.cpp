// The two rules about suppression directives.
#include "lint_support.hpp"
#include "linter/fix.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::lint;

// Keeps the findings in the order `lint` returned them, so a test can look at one rule and ignore
// what others report for the same text. An empty result means the rule stayed silent.
std::vector<Finding> of_rule(const std::vector<Finding>& findings, std::string_view rule) {
  std::vector<Finding> out;
  for (const Finding& finding : findings) {
    if (finding.rule == rule) out.push_back(finding);
  }
  return out;
}

// The third case puts text before the comment, three blanks after the `%` and a word after the
// keyword; all of them must survive the rewrite unchanged.
TEST(DeprecatedSuppressionSyntax, RewritesOnlyTheRetiredKeyword) {
  const struct {
    std::string text;
    std::string message;
    std::string fixed;
  } cases[] = {
      {"% quorvel-ignore deprecated-command: legacy source\n{\\bf text}\n",
       "retired suppression syntax; use `% quorvel-lint skip` instead",
       "% quorvel-lint skip deprecated-command: legacy source\n{\\bf text}\n"},
      {"% quorvel-ignore-file\ntext\n",
       "retired suppression syntax; use `% quorvel-lint skip-file` instead",
       "% quorvel-lint skip-file\ntext\n"},
      {"text %   quorvel-ignore-file ellipsis\n",
       "retired suppression syntax; use `% quorvel-lint skip-file` instead",
       "text %   quorvel-lint skip-file ellipsis\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto findings = of_rule(lint(c.text), "deprecated-suppression-syntax");
    // A fatal check, because `findings[0]` below would read past the end of an empty list.
    ASSERT_EQ(findings.size(), 1u);
    const Finding& finding = findings[0];
    EXPECT_EQ(finding.message, c.message);
    EXPECT_EQ(finding.severity, Severity::Warning);
    EXPECT_TRUE(finding.related.empty());
    // `rfind` with position 0 can match only at the start, so a result of 0 means the range begins
    // at the keyword, not at the `%`: byte 9 in the third case.
    EXPECT_EQ(c.text.substr(finding.start, finding.end - finding.start).rfind("quorvel-ignore", 0),
              0u);
    ASSERT_TRUE(finding.fix);
    EXPECT_EQ(finding.fix->applicability, Applicability::Safe);
    EXPECT_EQ(finding.fix->description, "Rewrite the retired suppression directive");
    // Only this finding's fix is applied, so the result shows its edits alone.
    EXPECT_EQ(fix::apply_fixes(c.text, {*finding.fix}, false).text, c.fixed);
    // The rewritten directive is a current one.
    EXPECT_TRUE(of_rule(lint(c.fixed), "deprecated-suppression-syntax").empty());
  }
}

TEST(InertSuppression, ReportsEveryDirectiveThatCannotTakeEffect) {
  const struct {
    std::string text;
    std::string comment; // the range reported
    std::string message;
  } cases[] = {
      {"% quorvel-lint on\ntext\n", "% quorvel-lint on",
       "`on` has no matching `off`, so this directive closes no region"},
      {"text\n% quorvel-lint skip", "% quorvel-lint skip",
       "`skip` has no following construct, so this directive does nothing"},
      {"a\n% quorvel-format off\nb\n", "% quorvel-format off",
       "`off` reaches the end of the file without a matching `on`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Not filtered by rule: the single finding expected below also shows that no other rule
    // reports anything on these texts.
    const auto findings = lint(c.text);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].rule, "inert-suppression");
    EXPECT_EQ(findings[0].message, c.message);
    // The range covers the whole comment from its `%` but not the line break. In the second case
    // that is bytes 5 to 24, where the text ends.
    EXPECT_EQ(c.text.substr(findings[0].start, findings[0].end - findings[0].start), c.comment);
    EXPECT_FALSE(findings[0].fix);
  }
}

TEST(InertSuppression, DocumentationLineDirectiveInADtx) {
  // The directive stands after the end of the `macrocode` environment, so it is on a documentation
  // line and not in the code.
  const std::string text = "% \\begin{macrocode}\n\\relax\n%    \\end{macrocode}\n"
                           "% quorvel-lint skip-file deprecated-command\n% Some text.\n";
  const auto findings = of_rule(lint(text, "doc.dtx", true), "inert-suppression");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].message, "this directive is on a `.dtx` documentation line, where `%` is "
                                 "typeset prose rather than a comment");
}

TEST(SuppressionRules, NoDirectiveSilencesThem) {
  // A file-wide skip hides every other finding but not these rules' findings.
  const auto findings = lint("% quorvel-lint skip-file\n% quorvel-ignore ellipsis\n"
                             "% quorvel-lint on\ntext\n");
  // These views may point into `findings`, which therefore has to outlive them.
  std::vector<std::string_view> rules;
  for (const Finding& finding : findings)
    rules.push_back(finding.rule);
  // Checks number and order as well: the retired keyword on the second line comes before the
  // unmatched `on` on the third, and nothing else gets past the file-wide skip.
  EXPECT_THAT(rules, ::testing::ElementsAre("deprecated-suppression-syntax", "inert-suppression"));
}

} // namespace
} // namespace quorvel::linter

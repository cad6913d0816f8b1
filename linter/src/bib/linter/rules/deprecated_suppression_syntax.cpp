// deprecated-suppression-syntax: `@comment` directives in the retired `quorvel-ignore` forms.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kDeprecatedSuppressionSyntaxDescription =
    "Flag the retired `@comment{quorvel-ignore <rule>}` and "
    "`@comment{quorvel-ignore-file [<rule>]}` suppression forms, which remain accepted for "
    "compatibility but are no longer documented. The Safe autofix rewrites only the family and "
    "verb to `quorvel-lint skip` or `quorvel-lint skip-file`; the selector, reason, delimiters, "
    "and remaining entry text stay byte-for-byte unchanged. This meta diagnostic is not silenced "
    "by the retired directive it reports; use `[lint].ignore` to disable the rule deliberately.";

constexpr std::array kDeprecatedSuppressionSyntaxExamples{
    RuleExample{"A retired suppression directive in a structured comment:",
                "@comment{quorvel-ignore unused-string: intentional}\n@string{x = {X}}\n"},
};

// Lists no kinds and works from the file hook alone, because the directives it needs are already
// collected in the context before any rule runs.
class DeprecatedSuppressionSyntax final : public BibLintRule {
public:
  std::string_view id() const override { return "deprecated-suppression-syntax"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDeprecatedSuppressionSyntaxDescription; }
  std::span<const RuleExample> examples() const override {
    return kDeprecatedSuppressionSyntaxExamples;
  }

  void check_file(const BibLintContext& context, std::vector<Finding>& out) const override {
    using directives::DirectiveVerb;
    for (const BibDirective& directive : context.suppressions.directives) {
      // Directives in the current syntax are collected in the same list and must not be reported.
      if (!directive.retired) continue;
      // Only these two verbs have a replacement below. Without this test another retired verb
      // would fall into the second arm of the conditional and be rewritten to the skip-file form.
      if (directive.verb != DirectiveVerb::Skip && directive.verb != DirectiveVerb::SkipFile) {
        continue;
      }
      const std::string_view replacement =
          directive.verb == DirectiveVerb::Skip ? "quorvel-lint skip" : "quorvel-lint skip-file";
      // Doubled braces are fmt escapes for single ones, so for Skip the message shows
      // `@comment{quorvel-lint skip …}`.
      Finding finding = make_finding(
          *this, directive.family_range,
          fmt::format("retired suppression syntax; use `@comment{{{} …}}` instead", replacement));
      // The edit covers just the range that the finding marks, which leaves the selector and
      // reason alone: `quorvel-ignore unused-string: intentional` becomes `quorvel-lint skip
      // unused-string: intentional`.
      finding.fix = Fix::replace(directive.family_range.start(), directive.family_range.end(),
                                 replacement, "Rewrite the retired suppression directive");
      out.push_back(std::move(finding));
    }
  }
};

} // namespace

// The class has internal linkage, so other files can create the rule only through this factory.
std::unique_ptr<BibLintRule> make_deprecated_suppression_syntax() {
  return std::make_unique<DeprecatedSuppressionSyntax>();
}

} // namespace quorvel::bib::linter::rules

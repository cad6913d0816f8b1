// deprecated-suppression-syntax: directives written in the retired `quorvel-ignore` forms,
// rewritten to the `quorvel-lint` family.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::linter::rules {

namespace {

// Turns each retired directive that the context has already parsed into a finding with a fix. The
// rule looks at the whole document, not at single nodes: check_document walks the directive
// entries, chooses the new wording from the entry's verb, and uses the entry's name range both as
// the reported span and as the span to edit. Entries that are not retired, sit in a margin or
// carry another verb give nothing.
constexpr std::string_view kDeprecatedSuppressionSyntaxDescription = R"(
Reports suppression directives written in the retired forms `% quorvel-ignore <rule>` and
`% quorvel-ignore-file [<rule>]`. They are still honoured, for compatibility, but are no longer
documented.

The safe fix rewrites only the family and verb, to `% quorvel-lint skip <rule>` or
`% quorvel-lint skip-file [<rule>]`: the rule selector and any reason after it stay byte for
byte, and the edit never leaves the comment.

The retired directive does not silence the finding about itself, and no other directive does
either; turn the rule off with `[lint].ignore`.
)";

constexpr std::array kDeprecatedSuppressionSyntaxExamples{
    RuleExample{"A retired suppression directive:",
                "% quorvel-ignore deprecated-command: legacy source\n{\\bf text}\n"},
};

class DeprecatedSuppressionSyntax final : public LintRule {
public:
  std::string_view id() const override { return "deprecated-suppression-syntax"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDeprecatedSuppressionSyntaxDescription; }
  std::span<const RuleExample> examples() const override {
    return kDeprecatedSuppressionSyntaxExamples;
  }
  bool fixable() const override { return true; }

  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    using directives::DirectiveVerb;
    for (const directives::DirectiveEntry& entry : context.directives().entries) {
      // The status is tested along with the retired flag, so even a retired directive is passed
      // over when its status is InMargin.
      if (!entry.directive.retired || entry.status == directives::DirectiveStatus::InMargin) {
        continue;
      }
      std::string_view replacement;
      if (entry.directive.verb == DirectiveVerb::Skip) {
        replacement = "quorvel-lint skip";
      } else if (entry.directive.verb == DirectiveVerb::SkipFile) {
        replacement = "quorvel-lint skip-file";
      } else {
        // Only two verbs have a new spelling here. Without this exit, another verb would reach the
        // fix with an empty replacement and the edit would delete the directive's name.
        continue;
      }
      Finding finding;
      finding.message = fmt::format("retired suppression syntax; use `% {}` instead", replacement);
      // The replacement has no percent sign because the edit covers the name range alone. `%
      // quorvel-ignore deprecated-command: legacy source` thus becomes `% quorvel-lint skip
      // deprecated-command: legacy source`.
      finding.fix = Fix::replace(entry.name_range.start(), entry.name_range.end(), replacement,
                                 "Rewrite the retired suppression directive");
      finding.rule = id();
      finding.start = entry.name_range.start();
      finding.end = entry.name_range.end();
      finding.severity = severity();
      out.push_back(std::move(finding));
    }
  }
};

} // namespace

std::unique_ptr<LintRule> make_deprecated_suppression_syntax() {
  return std::make_unique<DeprecatedSuppressionSyntax>();
}

} // namespace quorvel::linter::rules

// inert-suppression: directives that cannot take effect where they stand.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Turns the directive states already worked out by the lint context into findings. The rule works
// on the whole document rather than on single syntax nodes: `check_document` goes through the
// directive entries once, skips the effective ones, and takes the text for the others from
// `message_of`. It parses no directive itself, so a change in what counts as inert belongs where
// the status is set.
constexpr std::string_view kInertSuppressionDescription = R"(
Reports suppression and formatting directives that do nothing where they stand:

- a `skip` with no construct after it;
- an `on` with no matching `off` before it;
- a directive on a `.dtx` documentation line, where `%` starts typeset prose rather than a
  comment;
- an `off` region left open at the end of the file. It still suppresses through the end of the
  file, but a missing closer is usually an accident.

The rule only reports: moving, deleting or closing the directive needs the boundary that the
author has in mind. Inline suppressions cannot hide its findings; turn it off with
`[lint].ignore`.
)";

constexpr std::array kInertSuppressionExamples{
    RuleExample{"An `on` directive with no matching open region does nothing:",
                "% quorvel-lint on deprecated-command\n{\\bf text}\n"},
};

// The returned views point at string literals and stay valid for the whole run. The switch has no
// default label, so compilers that warn about unhandled enumerators can point out a new status
// here.
std::string_view message_of(directives::DirectiveStatus status) {
  using directives::DirectiveStatus;
  switch (status) {
  case DirectiveStatus::NoTarget:
    return "`skip` has no following construct, so this directive does nothing";
  case DirectiveStatus::UnmatchedOn:
    return "`on` has no matching `off`, so this directive closes no region";
  case DirectiveStatus::OpenOff:
    return "`off` reaches the end of the file without a matching `on`";
  case DirectiveStatus::InMargin:
    return "this directive is on a `.dtx` documentation line, where `%` is typeset prose rather "
           "than a comment";
  // Yields an empty message. `check_document` filters this status out first, so the empty text
  // does not reach a finding from there.
  case DirectiveStatus::Effective:
    break;
  }
  return {};
}

class InertSuppression final : public LintRule {
public:
  std::string_view id() const override { return "inert-suppression"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kInertSuppressionDescription; }
  std::span<const RuleExample> examples() const override { return kInertSuppressionExamples; }

  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    for (const directives::DirectiveEntry& entry : context.directives().entries) {
      if (entry.status == directives::DirectiveStatus::Effective) continue;
      // Filled in by hand from the entry, because there is no syntax element at this point. The
      // range is that of the whole comment, so an `off` left open is marked at its own comment and
      // not at the end of the file. No fix is set.
      Finding finding;
      finding.message = std::string(message_of(entry.status));
      finding.rule = id();
      finding.start = entry.comment_range.start();
      finding.end = entry.comment_range.end();
      finding.severity = severity();
      out.push_back(std::move(finding));
    }
  }
};

} // namespace

std::unique_ptr<LintRule> make_inert_suppression() {
  return std::make_unique<InertSuppression>();
}

} // namespace quorvel::linter::rules

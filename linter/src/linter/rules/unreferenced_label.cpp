// unreferenced-label: a label that nothing in the project refers to.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/labels.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kUnreferencedLabelDescription = R"(
Reports a label definition that no `\ref`-family command targets anywhere in the document's
project. The mirror of `undefined-ref`, with the same condition: the rule is silent unless the
project view of the document is closed (every include resolves to a linted file) and rooted.

It only reports: removing the label and adding a reference are both valid answers.
)";

constexpr std::array kUnreferencedLabelExamples{
    RuleExample{"A label that no `\\ref`-family command ever targets:",
                "\\section{Intro}\\label{sec:intro}\n"},
};

class UnreferencedLabel final : public LintRule {
public:
  std::string_view id() const override { return "unreferenced-label"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUnreferencedLabelDescription; }
  std::span<const RuleExample> examples() const override { return kUnreferencedLabelExamples; }

  // Findings are appended to `out`, and what it already holds is left alone. `labels` may be null,
  // so that test comes before the two calls made through it. Both project conditions are settled
  // before the loop because a reference in a file outside the view would make a used label look
  // unused.
  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    const project::ResolvedLabels* labels = context.project().labels;
    if (!labels || !labels->is_in_project(context.path()) ||
        !labels->has_document_root(context.path())) {
      return;
    }
    for (const semantic::LabelDefinition& label : context.semantic().labels) {
      // The lookup takes the document's path as well as the key, so a reference from another file
      // of the same project is enough to skip the label.
      if (labels->is_referenced(context.path(), label.key.view())) continue;
      Finding finding;
      finding.message = fmt::format("label `{}` is never referenced", label.key.view());
      // Taken from `id()` because rule selection compares ids byte for byte.
      finding.rule = id();
      finding.start = label.range.start();
      finding.end = label.range.end();
      finding.severity = severity();
      out.push_back(std::move(finding));
    }
  }
};

} // namespace

// The class has internal linkage, so other files can obtain the rule only through this factory, as
// a `LintRule`.
std::unique_ptr<LintRule> make_unreferenced_label() {
  return std::make_unique<UnreferencedLabel>();
}

} // namespace quorvel::linter::rules

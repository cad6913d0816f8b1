// undefined-ref: a reference to a label that no file of the project defines.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/labels.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kUndefinedRefDescription = R"(
Reports a `\ref`-family reference to a label that is defined nowhere in the document's project.
LaTeX prints `??` in its place and warns only at the end of the run.

The check is sound only when the label namespace is complete, so the rule is silent unless the
project view of the document is closed (every include resolves to a linted file) and rooted (some
file of it has `\documentclass` or `\begin{document}`). It reports nothing on standard input or
wherever no cross-file label resolution is available. There is no fix.
)";

constexpr std::array kUndefinedRefExamples{
    RuleExample{"A reference to a label defined nowhere in the document:", "\\ref{sec:intro}\n"},
};

class UndefinedRef final : public LintRule {
public:
  std::string_view id() const override { return "undefined-ref"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUndefinedRefDescription; }
  std::span<const RuleExample> examples() const override { return kUndefinedRefExamples; }

  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    const project::ResolvedLabels* labels = context.project().labels;
    if (!labels || !labels->is_in_project(context.path()) ||
        !labels->has_document_root(context.path())) {
      return;
    }
    for (const semantic::LabelReference& reference : context.semantic().references) {
      if (!labels->definitions(context.path(), reference.key.view()).empty()) continue;
      Finding finding;
      finding.message = fmt::format("reference to undefined label `{}`", reference.key.view());
      finding.rule = id();
      finding.start = reference.range.start();
      finding.end = reference.range.end();
      finding.severity = severity();
      out.push_back(std::move(finding));
    }
  }
};

} // namespace

std::unique_ptr<LintRule> make_undefined_ref() {
  return std::make_unique<UndefinedRef>();
}

} // namespace quorvel::linter::rules

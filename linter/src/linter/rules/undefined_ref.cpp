// undefined-ref: a reference to a label that no file of the project defines.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/labels.hpp"

#include <array>
#include <fmt/format.h>
#include <string_view>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kUndefinedRefDescription = R"(
Reports a `\ref`-family reference to a label that is defined nowhere in the document's project.
LaTeX prints `??` in its place and warns only at the end of the run.

The check is sound only when the label namespace is complete, so the rule is silent unless the
project view of the document is closed (every include resolves to a linted file) and rooted (some
file of it has `\documentclass` or `\begin{document}`). It reports nothing on standard input or
wherever no cross-file label resolution is available, nor in a document that makes labels from
macro parameters (`\label{#1}` in a command or environment it defines), whose labels are only
known once TeX expands the macros. There is no fix.
)";

// `\label{#1}`, `\label{eg:#1}`: a definition that makes a label from its arguments, so the
// document's labels are more than the `\label` commands written in it.
bool makes_labels_from_parameters(std::string_view text) {
  // The brace is part of the search text, so a longer command name such as `\labelformat{` does
  // not match.
  constexpr std::string_view kLabel = "\\label{";
  // A plain text search, not a walk of the tree, so a match inside a comment counts too and also
  // silences the rule. Resuming one byte further on is enough to pass the current match.
  for (std::size_t at = text.find(kLabel); at != std::string_view::npos;
       at = text.find(kLabel, at + 1)) {
    for (std::size_t i = at + kLabel.size(); i < text.size(); ++i) {
      const char c = text[i];
      // In `\label{eg:#1}` the scan passes `eg:` and stops at `#`, which gives true. In
      // `\label{sec:intro}` it reaches `}` first and the search moves to the next `\label{`.
      if (c == '#') return true;
      if (c == '}' || c == '{' || c == '\n') break;
    }
  }
  return false;
}

constexpr std::array kUndefinedRefExamples{
    RuleExample{"A reference to a label defined nowhere in the document:", "\\ref{sec:intro}\n"},
};

// Works from the references already collected for the document and asks the project-wide label
// table about each one, so a label defined in another file of the project counts.
class UndefinedRef final : public LintRule {
public:
  std::string_view id() const override { return "undefined-ref"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUndefinedRefDescription; }
  std::span<const RuleExample> examples() const override { return kUndefinedRefExamples; }

  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    const project::ResolvedLabels* labels = context.project().labels;
    // The null test guards the calls after it, and the text search comes last because it reads the
    // whole document. One label made from a parameter silences the rule for every reference in the
    // document, since any of them might name such a label.
    if (!labels || !labels->is_in_project(context.path()) ||
        !labels->has_document_root(context.path()) ||
        makes_labels_from_parameters(context.text())) {
      return;
    }
    for (const semantic::LabelReference& reference : context.semantic().references) {
      // One definition anywhere in the project is enough; how many there are does not matter here.
      if (!labels->definitions(context.path(), reference.key.view()).empty()) continue;
      // A missing label referenced three times gives three findings, each at its own reference.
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

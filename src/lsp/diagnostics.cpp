/*
 * Lints one document and packs the result into a notification for the client. diagnose_document
 * runs the project pass over a list that holds just this document, filters and sorts the findings,
 * and then maps their offsets to positions. publish_diagnostics wraps the finished list and does
 * no linting itself.
 */
#include "lsp/diagnostics.hpp"

#include "commands/lint_document.hpp"
#include "commands/lint_project_pass.hpp"
#include "linter/selection.hpp"

#include <algorithm>

namespace quorvel::lsp {

namespace {

int severity_of(linter::Severity severity) {
  switch (severity) {
  case linter::Severity::Error:
    return 1;
  case linter::Severity::Warning:
    return 2;
  case linter::Severity::Info:
    return 3;
  case linter::Severity::Hint:
    return 4;
  }
  return 2;
}

bool report_order(const linter::Finding& a, const linter::Finding& b) {
  // Start decides, then end, then rule name: findings at 4 to 9 come before one at 4 to 12, and
  // two at 4 to 9 are ordered by rule.
  if (a.start != b.start) return a.start < b.start;
  if (a.end != b.end) return a.end < b.end;
  return a.rule < b.rule;
}

} // namespace

std::vector<Diagnostic> diagnose_document(const Document& document,
                                          const config::LoadedConfig& loaded) {
  const linter::RuleSelection selection =
      linter::rules::resolve_selection(loaded.config.lint.select, loaded.config.lint.ignore);
  std::vector<commands::LintDocument> documents;
  // A document without a path is linted under the name <stdin>, and the last field marks that
  // case. The filter below compares against this same name, so it works for unsaved documents too.
  documents.push_back(commands::LintDocument{document.path ? document.path->native() : "<stdin>",
                                             document.text, document.kind, !document.path});
  std::vector<linter::Finding> findings =
      commands::lint_project_pass(documents, loaded.config.resolved_declarations());
  std::erase_if(findings, [&](const linter::Finding& finding) {
    return finding.path != documents.front().path || !selection.is_enabled(finding.rule);
  });
  // The sort is stable, so findings equal in range and rule keep the order in which the pass
  // produced them.
  std::stable_sort(findings.begin(), findings.end(), report_order);

  // Columns count UTF-16 units, not bytes: in UTF-8 text, a finding right after a leading é starts
  // at byte 2 but at character 1.
  const text::PositionMapper mapper(document.text, text::PositionEncoding::Utf16);
  std::vector<Diagnostic> diagnostics;
  diagnostics.reserve(findings.size());
  for (const linter::Finding& finding : findings) {
    Diagnostic diagnostic;
    diagnostic.range = Range{mapper.position_of(finding.start), mapper.position_of(finding.end)};
    diagnostic.severity = severity_of(finding.severity);
    diagnostic.code = std::string(finding.rule);
    diagnostic.message = finding.message;
    diagnostics.push_back(std::move(diagnostic));
  }
  return diagnostics;
}

Json publish_diagnostics(const std::string& uri, std::optional<std::int64_t> version,
                         const std::vector<Diagnostic>& diagnostics) {
  Json params{{"uri", uri}, {"diagnostics", diagnostics}};
  // The version is left out when there is none, not sent as null. An empty diagnostics list is
  // still sent, which clears what the client showed before.
  if (version) params["version"] = *version;
  return notification("textDocument/publishDiagnostics", std::move(params));
}

} // namespace quorvel::lsp

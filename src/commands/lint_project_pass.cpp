#include "commands/lint_project_pass.hpp"

#include "commands/parse_source.hpp"
#include "commands/per_file_pool.hpp"
#include "linter/check.hpp"
#include "model/model.hpp"

namespace quorvel::commands {

namespace {

// One document's findings: its parse findings, then the rules' findings.
std::vector<linter::Finding> check_document(const LintDocument& document,
                                            const declarations::ResolvedDeclarations& run) {
  std::vector<linter::Finding> findings;
  if (!discovery::is_latex(document.kind)) return findings;
  const ParseFlags flags = parse_flags(document.kind);
  const LocalParse parsed =
      parse_with_local_declarations(document.text, flags.at_letter, flags.dtx, run);
  for (const parser::ParseError& error : parsed.output.errors) {
    findings.push_back(linter::parse_error_diagnostic(document.path, error));
  }
  const tree::SyntaxNode root = parsed.output.syntax();
  const semantic::SemanticModel model = semantic::SemanticModel::build(root, run);
  std::vector<linter::Finding> rules = linter::check::check(document.path, root, model);
  findings.insert(findings.end(), std::make_move_iterator(rules.begin()),
                  std::make_move_iterator(rules.end()));
  return findings;
}

} // namespace

std::vector<linter::Finding> lint_project_pass(const std::vector<LintDocument>& documents,
                                               const declarations::ResolvedDeclarations& run) {
  std::vector<std::vector<linter::Finding>> per_document =
      run_per_file<std::vector<linter::Finding>>(
          documents, [&](const LintDocument& document) { return check_document(document, run); });
  std::vector<linter::Finding> findings;
  for (auto& document_findings : per_document) {
    findings.insert(findings.end(), std::make_move_iterator(document_findings.begin()),
                    std::make_move_iterator(document_findings.end()));
  }
  return findings;
}

} // namespace quorvel::commands

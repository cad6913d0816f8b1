/*
 * Turns one BibTeX text into a list of findings. check_text parses the text, records the parse
 * errors and builds the semantic model, then hands tree and model to check::check. That function
 * runs the rules over one shared context: node hooks during the tree walk, file hooks after it.
 * Filtering, path stamping and sorting come last, so a rule may emit findings in whatever order
 * suits it and leave the path unset.
 */
#include "bib/linter/check.hpp"

#include "bib/linter/rules/registry.hpp"
#include "bib/parse.hpp"
#include "linter/check.hpp"
#include "linter/element_walk.hpp"

#include <algorithm>

namespace quorvel::bib::linter {

namespace {

using ::quorvel::linter::Finding;

// Findings of these two rules bypass the suppression filter, so a directive cannot hide a finding
// about itself.
bool is_suppression_rule(std::string_view rule) {
  return rule == "inert-suppression" || rule == "deprecated-suppression-syntax";
}

void call_node_rules(const rules::BibRuleIndex& index, const tree::SyntaxElement& element,
                     const BibLintContext& context, std::vector<Finding>& out) {
  const std::size_t kind = element.raw_kind();
  // The kind indexes by_kind directly, so one past the end of the table must stop here; it has no
  // listed rules.
  if (kind >= index.by_kind.size()) return;
  for (const std::uint32_t position : index.by_kind[kind])
    index.rules[position]->check_node(element, context, out);
}

} // namespace

namespace check {

std::vector<Finding> check(std::string_view path, const tree::SyntaxNode& root,
                           const semantic::Model& model) {
  const LintSuppressions suppressions = suppression::collect(root);
  const BibLintContext context{path, root, model, BibFieldDb::builtin(), suppressions};
  const rules::BibRuleIndex& index = rules::index();

  std::vector<Finding> findings;
  if (index.has_node_rules) {
    // Only the elements of listed kinds get cursors: the walk itself reads the green tree.
    call_node_rules(index, root, context, findings);
    ::quorvel::linter::ElementWalk walk(root);
    while (walk.next()) {
      const std::size_t kind = walk.raw_kind();
      if (kind >= index.by_kind.size() || index.by_kind[kind].empty()) continue;
      call_node_rules(index, walk.cursor(), context, findings);
    }
  }
  for (const auto& rule : index.rules)
    rule->check_file(context, findings);

  // Runs after both kinds of hook, so a directive covers file-hook findings as well as node-hook
  // ones.
  std::erase_if(findings, [&](const Finding& finding) {
    return !is_suppression_rule(finding.rule) &&
           suppressions.is_suppressed(finding.rule, finding.start, finding.end);
  });
  for (Finding& finding : findings)
    finding.path = path;
  // The stable sort keeps findings that compare equal in the order the rules emitted them.
  std::stable_sort(findings.begin(), findings.end(), ::quorvel::linter::check::finding_before);
  return findings;
}

} // namespace check

std::vector<Finding> check_text(std::string_view path, std::string_view text) {
  const Parse parse = bib::parse(text);
  std::vector<Finding> findings;
  for (const ParseError& error : parse.errors)
    findings.push_back(::quorvel::linter::parse_error_diagnostic(path, error));
  const tree::SyntaxNode root = parse.syntax();
  const semantic::Model model = semantic::Model::build(root);
  std::vector<Finding> rule_findings = check::check(path, root, model);
  // Appended, not merged: a parse error at offset 90 still comes before a rule finding at offset
  // 5.
  findings.insert(findings.end(), std::make_move_iterator(rule_findings.begin()),
                  std::make_move_iterator(rule_findings.end()));
  return findings;
}

} // namespace quorvel::bib::linter

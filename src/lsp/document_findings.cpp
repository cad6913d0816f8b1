/*
 * Runs the linters and pairs their findings with the parse errors of the same reading. For a
 * registered LaTeX file, `latex_file_lint` uses the snapshot's stored tree and model unless the
 * surroundings call for a new parse; `lint_text` parses and models the given text itself.
 * `document_findings` is the lookup on top: it fetches the facts by kind, lints them and filters
 * by the rule selection. The other lint functions return unfiltered findings, so their callers
 * apply `retain_enabled_findings`.
 */
#include "lsp/document_findings.hpp"

#include "bib/linter/check.hpp"
#include "commands/parse_source.hpp"
#include "incremental/parse_latex.hpp"
#include "linter/check.hpp"
#include "linter/registry.hpp"
#include "lsp/surroundings.hpp"
#include "model/model.hpp"

namespace quorvel::lsp {

void retain_enabled_findings(std::vector<linter::Finding>& findings,
                             const linter::RuleSelection& selection) {
  std::erase_if(findings, [&](const linter::Finding& finding) {
    return !selection.is_enabled(finding.rule);
  });
}

TextLint latex_file_lint(const incremental::Snapshot& snapshot,
                         const incremental::LatexFacts& facts) {
  // These are plain pointers to data reached through the snapshot, so `project` must not be used
  // beyond the snapshot's life.
  const linter::ProjectInputs project{&snapshot.resolved_labels(), &snapshot.resolved_citations(),
                                      &snapshot.resolved_package_options()};
  // Stays empty when the facts carry no text; the check still runs and is told so by the empty
  // optional.
  std::optional<std::string_view> text;
  if (facts.text) text = *facts.text;
  TextLint lint;
  Surroundings around = read_with_surroundings(snapshot, facts);
  if (around.reparsed) {
    // The text reads otherwise with what is declared around it: the lint follows that reading.
    const tree::SyntaxNode root = around.reparsed->output.syntax();
    // The model must be built from the reparsed root: `facts.model` describes the stored tree, and
    // mixing the two would pair a tree with another reading's model.
    const semantic::SemanticModel model =
        semantic::SemanticModel::build(root, snapshot.declarations());
    lint.findings = linter::check::check_with_rules(linter::rules::main_index(), facts.path, root,
                                                    model, project, text);
    // This parse belongs to the local `around`, so its errors can be moved; the shared facts below
    // are const and have theirs copied.
    lint.parse_errors = std::move(around.reparsed->output.errors);
    return lint;
  }
  lint.findings = linter::check::check_with_rules(linter::rules::main_index(), facts.path,
                                                  facts.root(), facts.model, project, text);
  lint.parse_errors = facts.output.errors;
  return lint;
}

std::vector<linter::Finding> latex_file_findings(const incremental::Snapshot& snapshot,
                                                 const incremental::LatexFacts& facts) {
  return latex_file_lint(snapshot, facts).findings;
}

std::vector<linter::Finding> bib_file_findings(const incremental::BibFacts& facts) {
  return bib::linter::check::check(facts.path, facts.root(), facts.model);
}

TextLint lint_text(std::string_view path, std::string_view text, discovery::FileKind kind,
                   const declarations::ResolvedDeclarations& declarations) {
  TextLint lint;
  // Every kind that is not LaTeX is read as BibTeX here.
  if (!discovery::is_latex(kind)) {
    const bib::Parse parse = bib::parse(text);
    lint.parse_errors = parse.errors;
    const tree::SyntaxNode root = parse.syntax();
    lint.findings = bib::linter::check::check(path, root, bib::semantic::Model::build(root));
    return lint;
  }
  incremental::ParsedLatex parsed =
      incremental::parse_latex(text, commands::parse_flags(kind), declarations);
  const tree::SyntaxNode root = parsed.output.syntax();
  const semantic::SemanticModel model = semantic::SemanticModel::build(root, declarations);
  // The empty braces pass a default `ProjectInputs`: an open text alone has no resolved labels,
  // citations or package options to offer.
  lint.findings =
      linter::check::check_with_rules(linter::rules::main_index(), path, root, model, {}, text);
  lint.parse_errors = std::move(parsed.output.errors);
  return lint;
}

std::optional<std::vector<linter::Finding>>
document_findings(const incremental::Snapshot& snapshot, std::string_view path,
                  discovery::FileKind kind, const linter::RuleSelection& selection) {
  std::vector<linter::Finding> findings;
  if (discovery::is_latex(kind)) {
    const std::shared_ptr<const incremental::LatexFacts> facts = snapshot.latex(path);
    // None stands for an unknown path only; a known file whose findings are all disabled gives an
    // empty list.
    if (!facts) return std::nullopt;
    findings = latex_file_findings(snapshot, *facts);
  } else {
    const std::shared_ptr<const incremental::BibFacts> facts = snapshot.bib(path);
    if (!facts) return std::nullopt;
    findings = bib_file_findings(*facts);
  }
  retain_enabled_findings(findings, selection);
  return findings;
}

} // namespace quorvel::lsp

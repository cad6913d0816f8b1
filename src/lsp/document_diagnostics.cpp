/*
 * Turns lint results into protocol diagnostics, by three roads that end in one conversion,
 * `diagnostics_of`. `document_diagnostics` picks the LaTeX or BibTeX road by file kind; each asks
 * the snapshot for the file's facts, builds a position mapper over the facts' own text and hands
 * over parse errors and findings. `open_text_diagnostics` lints the buffer's text instead and so
 * has a list to return in every case. On the snapshot roads an empty optional means no answer,
 * while an empty list means a document with nothing to report.
 */
#include "lsp/document_diagnostics.hpp"

#include "lsp/diagnostic_conversion.hpp"
#include "lsp/document_findings.hpp"

namespace quorvel::lsp {

namespace {

// Parse errors, then the enabled findings converted.
std::vector<Diagnostic> diagnostics_of(std::span<const parser::ParseError> parse_errors,
                                       std::vector<linter::Finding> findings,
                                       const linter::RuleSelection& selection,
                                       const text::PositionMapper& mapper, bool link,
                                       std::string_view path) {
  // The findings come by value because they are filtered in place and then moved out one by one.
  // The parse errors are only viewed, so their owner must live until the call returns.
  std::vector<Diagnostic> diagnostics;
  parse_errors_to_diagnostics(parse_errors, mapper, diagnostics);
  retain_enabled_findings(findings, selection);
  // The list already holds the parse errors and `findings` has lost its disabled rules, so the sum
  // is the final size: 2 diagnostics so far and 5 findings, 3 of them enabled, reserve 5.
  diagnostics.reserve(diagnostics.size() + findings.size());
  DiagnosticRanges ranges(mapper);
  for (linter::Finding& finding : findings) {
    diagnostics.push_back(finding_to_diagnostic(ranges, std::move(finding), link, path));
  }
  return diagnostics;
}

} // namespace

std::optional<std::vector<Diagnostic>>
latex_document_diagnostics(const incremental::Snapshot& snapshot, std::string_view path,
                           discovery::FileKind, const linter::RuleSelection& selection,
                           text::PositionEncoding encoding) {
  const std::shared_ptr<const incremental::LatexFacts> facts = snapshot.latex(path);
  // Facts can exist without text; offsets could not be turned into positions then, so this too
  // gives none.
  if (!facts || !facts->text) return std::nullopt;
  const text::PositionMapper mapper(*facts->text, encoding);
  TextLint lint = latex_file_lint(snapshot, *facts);
  // The errors are viewed and the findings moved, which works on one `lint` because they are
  // separate members.
  return diagnostics_of(lint.parse_errors, std::move(lint.findings), selection, mapper, true,
                        facts->path);
}

std::optional<std::vector<Diagnostic>>
bib_document_diagnostics(const incremental::Snapshot& snapshot, std::string_view path,
                         discovery::FileKind, const linter::RuleSelection& selection,
                         text::PositionEncoding encoding) {
  const std::shared_ptr<const incremental::BibFacts> facts = snapshot.bib(path);
  if (!facts || !facts->text) return std::nullopt;
  const text::PositionMapper mapper(*facts->text, encoding);
  // `facts` owns the viewed errors and the mapped text, so it has to stay in scope through this
  // call.
  return diagnostics_of(facts->parse.errors, bib_file_findings(*facts), selection, mapper, false,
                        facts->path);
}

std::optional<std::vector<Diagnostic>> document_diagnostics(const incremental::Snapshot& snapshot,
                                                            std::string_view path,
                                                            discovery::FileKind kind,
                                                            const linter::RuleSelection& selection,
                                                            text::PositionEncoding encoding) {
  if (kind == discovery::FileKind::Bib) {
    return bib_document_diagnostics(snapshot, path, kind, selection, encoding);
  }
  return latex_document_diagnostics(snapshot, path, kind, selection, encoding);
}

std::optional<std::vector<Diagnostic>> push_diagnostics(const incremental::Snapshot& snapshot,
                                                        std::string_view path,
                                                        discovery::FileKind kind,
                                                        const linter::RuleSelection& selection,
                                                        text::PositionEncoding encoding) {
  try {
    // Only a cancellation becomes none; another exception reaches the caller.
    return document_diagnostics(snapshot, path, kind, selection, encoding);
  } catch (const incremental::Cancelled&) {
    return std::nullopt;
  }
}

std::vector<Diagnostic>
open_text_diagnostics(std::string_view path, const TextBuffer& buffer, discovery::FileKind kind,
                      const linter::RuleSelection& selection,
                      const declarations::ResolvedDeclarations& declarations) {
  TextLint lint = lint_text(path, buffer.text(), kind, declarations);
  // The link flag follows the kind, which matches the snapshot roads: true for LaTeX, false for
  // BibTeX.
  return diagnostics_of(lint.parse_errors, std::move(lint.findings), selection, buffer.mapper(),
                        discovery::is_latex(kind), path);
}

} // namespace quorvel::lsp

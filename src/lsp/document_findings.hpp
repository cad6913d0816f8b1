#pragma once

#include "database/database.hpp"
#include "declarations/resolved.hpp"
#include "discovery/file_kind.hpp"
#include "linter/finding.hpp"
#include "linter/selection.hpp"
#include "parser/event.hpp"

#include <optional>
#include <string_view>
#include <vector>

// The lint findings of one document as the server reports them: from the database's view of a
// registered file with the project's data, or from an open text alone.
namespace quorvel::lsp {

// Keeps the findings of "parse" and of the enabled rules, in their order.
void retain_enabled_findings(std::vector<linter::Finding>& findings,
                             const linter::RuleSelection& selection);

// A text linted: its parse errors and its findings.
struct TextLint {
  std::vector<parser::ParseError> parse_errors;
  std::vector<linter::Finding> findings;
};

// The parse errors and the LaTeX rules' findings of a registered file, with the project's
// resolved labels, citations and package options; the file is read with what is declared around
// it (`read_with_surroundings`). Throws `incremental::Cancelled` as the snapshot does.
TextLint latex_file_lint(const incremental::Snapshot& snapshot,
                         const incremental::LatexFacts& facts);

// Its findings alone.
std::vector<linter::Finding> latex_file_findings(const incremental::Snapshot& snapshot,
                                                 const incremental::LatexFacts& facts);

// The BibTeX rules' findings of a registered `.bib` file.
std::vector<linter::Finding> bib_file_findings(const incremental::BibFacts& facts);

// Lints an open text of the given kind: BibTeX for `.bib`, else LaTeX parsed with the kind's
// flags against the configured declarations.
TextLint lint_text(std::string_view path, std::string_view text, discovery::FileKind kind,
                   const declarations::ResolvedDeclarations& declarations);

// The enabled findings of a registered file from the database (its texts not compared with
// any open text); none when the database does not have the path.
std::optional<std::vector<linter::Finding>>
document_findings(const incremental::Snapshot& snapshot, std::string_view path,
                  discovery::FileKind kind, const linter::RuleSelection& selection);

} // namespace quorvel::lsp

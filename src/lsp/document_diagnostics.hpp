#pragma once

#include "database/database.hpp"
#include "declarations/resolved.hpp"
#include "discovery/file_kind.hpp"
#include "linter/selection.hpp"
#include "lsp/protocol.hpp"
#include "lsp/text_buffer.hpp"
#include "text/position.hpp"

#include <optional>
#include <string_view>
#include <vector>

// The diagnostics of a document: its parse errors first, then the findings of the rules that
// its configuration enables, in the linter's order. Computed from the database's view of the
// file (with the project's data for LaTeX) or, where the database cannot serve, from the open
// text alone.
namespace quorvel::lsp {

// From the database: none when it does not have the path. `.bib` files go to the BibTeX
// linter, every other kind to the LaTeX one. Throws `incremental::Cancelled` as the snapshot
// does.
std::optional<std::vector<Diagnostic>> document_diagnostics(const incremental::Snapshot& snapshot,
                                                            std::string_view path,
                                                            discovery::FileKind kind,
                                                            const linter::RuleSelection& selection,
                                                            text::PositionEncoding encoding);
std::optional<std::vector<Diagnostic>>
latex_document_diagnostics(const incremental::Snapshot& snapshot, std::string_view path,
                           discovery::FileKind kind, const linter::RuleSelection& selection,
                           text::PositionEncoding encoding);
std::optional<std::vector<Diagnostic>>
bib_document_diagnostics(const incremental::Snapshot& snapshot, std::string_view path,
                         discovery::FileKind kind, const linter::RuleSelection& selection,
                         text::PositionEncoding encoding);

// The push road's list for a document: none when the database does not have it or the
// computation was cancelled by a change of the database (nothing is published then).
std::optional<std::vector<Diagnostic>> push_diagnostics(const incremental::Snapshot& snapshot,
                                                        std::string_view path,
                                                        discovery::FileKind kind,
                                                        const linter::RuleSelection& selection,
                                                        text::PositionEncoding encoding);

// From an open text alone, without project data, with the buffer's own line index; LaTeX is
// parsed against the configured declarations.
std::vector<Diagnostic>
open_text_diagnostics(std::string_view path, const TextBuffer& buffer, discovery::FileKind kind,
                      const linter::RuleSelection& selection,
                      const declarations::ResolvedDeclarations& declarations);

} // namespace quorvel::lsp

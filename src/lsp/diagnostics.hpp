#pragma once

#include "config/load.hpp"
#include "lsp/documents.hpp"
#include "lsp/protocol.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::lsp {

// The diagnostics of a document: what `quorvel lint` reports for its file alone (its parse
// errors and the findings of the rules the configuration enables; the BibTeX linter's for a
// `.bib` file), in the report's order, with ranges in UTF-16 code units.
std::vector<Diagnostic> diagnose_document(const Document& document,
                                          const config::LoadedConfig& loaded);

// The `textDocument/publishDiagnostics` notification of a document, for the version of its text
// they were found in (none when the document was closed).
Json publish_diagnostics(const std::string& uri, std::optional<std::int64_t> version,
                         const std::vector<Diagnostic>& diagnostics);

} // namespace quorvel::lsp

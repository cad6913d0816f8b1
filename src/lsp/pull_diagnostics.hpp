#pragma once

#include "database/database.hpp"
#include "linter/selection.hpp"
#include "lsp/messages.hpp"
#include "lsp/protocol.hpp"
#include "lsp/request.hpp"

#include <string>
#include <vector>

// The answer to textDocument/diagnostic: a full report of the document's diagnostics, or an
// unchanged one when the client already holds the same list. Nothing is stored: the result id
// is a digest of the list's JSON, so equal lists get equal ids.
namespace quorvel::lsp {

// The result id of a list: the decimal SipHash-1-3 digest of its compact JSON text.
std::string diagnostic_result_id(const std::vector<Diagnostic>& diagnostics);

// The report for an open document (`params` as received: its `previousResultId` is read): the
// database's diagnostics of the file, or, when the database does not have it or the
// computation is cancelled, those of the open text alone.
Json pull_diagnostics(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const Json& params, const linter::RuleSelection& selection);

// The response with a full report without items or result id, for a client that cannot pull
// or a document that is not open.
Json respond_empty_diagnostic_report(const Json& id);

} // namespace quorvel::lsp

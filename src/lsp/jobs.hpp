#pragma once

#include "database/database.hpp"
#include "lsp/tasks.hpp"
#include "text/position.hpp"

#include <functional>
#include <optional>

namespace quorvel::lsp {

using ToMain = std::function<void(WorkerMessage)>;

// Answers one request from a snapshot: sends exactly one response (or, for an edit the client
// is to apply, the edit) to the main loop.
void run_request_job(const incremental::Snapshot& snapshot, const RequestTask& task,
                     text::PositionEncoding encoding, const ToMain& to_main);

// The diagnostics of a registered document as a JSON array; none when the document is not in
// the database or the computation was cancelled.
std::optional<Json> push_diagnostics_json(const incremental::Snapshot& snapshot,
                                          const DocumentTask& document,
                                          text::PositionEncoding encoding);

} // namespace quorvel::lsp

#pragma once

#include "ipc/inverse_search.hpp"
#include "ipc/limits.hpp"
#include "lsp/client_requests.hpp"

#include <chrono>

namespace quorvel::lsp {

// How long an inverse search waits for the editor to show a position: less than the viewer's
// process waits for the server's answer, so that a late editor is reported as such rather than
// as a server that did not answer.
inline constexpr std::chrono::milliseconds kShowDocumentTimeout =
    ipc::kAnswerTimeout - std::chrono::milliseconds{500};

// The parameters of `window/showDocument` for a position of an inverse search: the file's URI,
// focus taken, the selection empty at the position (its line counted from 0).
Json show_document_params(const ipc::Position& position);

// The handler of the inverse-search endpoint: asks the client to show the position and waits
// for its answer. Accepted when the client answers `success: true`; refused with "the editor
// did not show {path}" when it answers false, with an error, or not in time. Runs on the
// endpoint's thread; `requests` must outlive the handler.
ipc::RevealHandler reveal_in_editor(ClientRequests& requests,
                                    std::chrono::milliseconds timeout = kShowDocumentTimeout);

} // namespace quorvel::lsp

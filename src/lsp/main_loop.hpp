#pragma once

#include "dirs/environment.hpp"
#include "ipc/listener.hpp"
#include "lsp/channel.hpp"
#include "lsp/inbox.hpp"
#include "lsp/messages.hpp"
#include "lsp/outbox.hpp"
#include "lsp/tasks.hpp"
#include "text/position.hpp"

#include <functional>
#include <string>
#include <tl/expected.hpp>
#include <variant>

namespace quorvel::lsp {

class ClientRequests;

// A viewer's position from the inverse-search listener, with the connection to answer on.
struct InverseSearchEvent {
  ipc::InverseSearchRequest request;
  ipc::Connection connection;
};

// What reaches the main loop: the client's messages (from the reader thread), the worker's and
// jobs' messages and inverse searches, in the order they arrived.
using MainEvent = std::variant<Incoming, WorkerMessage, InverseSearchEvent>;

// The client capabilities the server acts on.
struct ClientDiagnostics {
  bool pull = false;    // `textDocument.diagnostic` announced
  bool refresh = false; // `workspace.diagnostic.refreshSupport`
};
ClientDiagnostics client_diagnostic_capabilities(const Json& params);

// The workspace roots of `initialize`: the `file:` folders of `workspaceFolders`, else its
// `rootUri`.
std::vector<std::filesystem::path> workspace_roots(const Json& params);

// The position encoding the client and the server agree on: UTF-8 when the client offers it,
// else UTF-16.
text::PositionEncoding choose_position_encoding(const Json& params);

// The `initialize` result: the server's capabilities.
Json initialize_result(const Json& params, text::PositionEncoding encoding);

// Runs the server after the `initialize` answer: sets up the worker and the task pool, handles
// the client's and the worker's messages until `exit` follows `shutdown` or the client's input
// ends, then stops them again. The error is a broken input.
tl::expected<void, std::string> main_loop(Outbox& outbox, ClientRequests& requests,
                                          Channel<MainEvent>& events, const Json& init_params,
                                          text::PositionEncoding encoding,
                                          const dirs::Environment& env);

} // namespace quorvel::lsp

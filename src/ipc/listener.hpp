#pragma once

#include "ipc/messages.hpp"
#include "ipc/unix_socket.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::ipc {

// The server side of inverse search. A language server whose editor can show documents listens
// on a Unix socket in the IPC directory and advertises itself in a file beside it (the socket's
// path, a secret token and its workspace roots). The thread "quorvel-lsp-ipc" accepts
// connections, reads one request from each, and hands those that carry the token to the main
// loop, which answers them with `respond`.

// A client's connection whose request was read; the answer is written on it. Closed when it
// goes away, which a client sees as a connection closed without an answer.
class Connection {
public:
  Connection() = default;
  explicit Connection(Fd socket) : socket_(std::move(socket)) {}

  bool is_open() const { return socket_.valid(); }
  int get() const { return socket_.get(); }

private:
  Fd socket_;
};

// A request with a valid token and the connection to answer it on.
struct ReceivedRequest {
  InverseSearchRequest request;
  Connection connection;
};

// Connections whose requests are still being read (kept by the listener's thread only).
struct PendingConnections;

// A listening server's socket and advertisement, shared by the main loop and the listener's
// thread. When the last holder lets it go, the advertisement and the socket file are removed.
class IpcListener {
public:
  IpcListener(const IpcListener&) = delete;
  IpcListener& operator=(const IpcListener&) = delete;
  ~IpcListener();

  const std::filesystem::path& advertisement_path() const { return advertisement_path_; }
  const std::string& address() const { return address_; }
  const std::string& token() const { return token_; }
  Transport transport() const { return Transport::Unix; }

private:
  IpcListener();
  friend tl::expected<std::shared_ptr<IpcListener>, std::string>
  open_listener(const std::filesystem::path&, const std::vector<std::filesystem::path>&);
  friend std::optional<ReceivedRequest> next_request(IpcListener&);
  friend void stop_listener(IpcListener&);

  Fd dir_;
  std::string socket_name_;        // set once the socket is bound
  std::string advertisement_name_; // set once the advertisement is in place
  std::filesystem::path advertisement_path_;
  std::string address_;
  std::string token_;
  Fd socket_;
  Fd wake_; // an event counter that `stop_listener` signals
  std::atomic<bool> stop_{false};
  std::unique_ptr<PendingConnections> pending_;
};

// The default IPC directory: `QUORVEL_IPC_DIR` when set, else the runtime directory or the
// temporary directory joined with "quorvel-" and the user id. (Declared in inverse_search.hpp.)

// Sets up a listener in `dir` for a server with these workspace roots; none when that fails
// (inverse search is then off for this run; a warning record says why where it says so).
std::shared_ptr<IpcListener> listen(const std::filesystem::path& dir,
                                    const std::vector<std::filesystem::path>& roots);

// The same, with the text of the failure. The text is empty for the failures that are not
// reported (writing the advertisement).
tl::expected<std::shared_ptr<IpcListener>, std::string>
open_listener(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& roots);

// Hands a request to the main loop's inverse-search queue; false when the queue is closed.
using InverseSearchSender = std::function<bool(InverseSearchRequest, Connection)>;

// The body of the thread "quorvel-lsp-ipc": hands every request with a valid token to `send`
// until the listener stops, accepting fails for good or the queue is closed.
void listener_main(std::shared_ptr<IpcListener> listener, InverseSearchSender send);

// The next request with the listener's token and its connection; none once the listener is
// stopped. Connections are read side by side, each with a deadline, so a client that sends
// slowly or nothing holds up no other; only the user who runs the server is served. Bad
// requests and bad tokens close their connection without an answer. One thread at a time.
std::optional<ReceivedRequest> next_request(IpcListener& listener);

// Writes the answer line on the connection and closes it; nothing when there is no
// connection. Never waits for the client: the line is short, and write errors are ignored.
void respond(Connection connection, const InverseSearchResponse& response);

// Asks the listener's thread to end: sets the stop flag and wakes the thread.
void stop_listener(IpcListener& listener);

} // namespace quorvel::ipc

#pragma once

#include "lsp/messages.hpp"
#include "lsp/outbox.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <tl/expected.hpp>

namespace quorvel::lsp {

// The requests the server sends to its client, waiting for their responses. A thread calls
// `call` and waits; the reader thread hands every response it receives to `deliver`, which
// wakes the caller that waits for that id. Safe to use from any thread.
class ClientRequests {
public:
  explicit ClientRequests(Outbox& outbox) : outbox_(outbox) {}
  ClientRequests(const ClientRequests&) = delete;
  ClientRequests& operator=(const ClientRequests&) = delete;

  // Sends a request and waits at most `timeout` for its response. Returns the response's
  // `result`, or the text of why there is none: the client's error message, no answer in
  // time, or the connection closing.
  tl::expected<Json, std::string> call(std::string_view method, Json params,
                                       std::chrono::milliseconds timeout);

  // Hands a response to the caller waiting for its id; false when no caller waits for it (an
  // unknown or late response, which is dropped).
  bool deliver(const Json& response);

  // Wakes every waiting caller with a failure and makes later calls fail at once. Called when
  // the connection ends, before the threads that may call are joined.
  void close();

private:
  struct Waiting {
    std::optional<Json> response;
  };

  Outbox& outbox_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::map<std::int64_t, Waiting> waiting_;
  std::int64_t next_id_ = 1;
  bool closed_ = false;
};

} // namespace quorvel::lsp

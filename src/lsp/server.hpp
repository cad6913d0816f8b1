#pragma once

#include "dirs/environment.hpp"
#include "ipc/inverse_search.hpp"
#include "lsp/client_requests.hpp"
#include "lsp/documents.hpp"
#include "lsp/outbox.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::lsp {

// Why a request got no result: the error's code and text.
struct RequestError {
  int code = 0;
  std::string message;
};

using Answer = tl::expected<Json, RequestError>;
using Done = tl::expected<void, RequestError>;

// The server's state and its answers to the client's requests and notifications, worked one
// after another on the main loop's thread. Every request is answered, also when its handler
// fails.
class Server {
public:
  Server(Outbox& outbox, ClientRequests& requests, dirs::Environment env);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  ~Server();

  // Works one request or notification. After `exit` returns how the connection ended:
  // success after `shutdown`, else an error.
  std::optional<tl::expected<void, std::string>> handle(const Json& message);

  // The input ended: success after `shutdown`, else an error.
  tl::expected<void, std::string> input_ended() const;

  // Stops what runs beside the main loop: the inverse-search endpoint and the requests waiting
  // for the client.
  void close();

private:
  enum class Phase { Uninitialized, Running, ShutDown };

  Answer answer(const std::string& method, const Json& params);
  Done notice(const std::string& method, const Json& params);

  Json initialize(const Json& params);
  void initialized();
  Answer formatting(const Json& params);
  Done open_document(const Json& params);
  Done change_document(const Json& params);
  Done close_document(const Json& params);
  void publish(const Document& document);

  Outbox& outbox_;
  ClientRequests& requests_;
  dirs::Environment env_;
  Documents documents_;
  Phase phase_ = Phase::Uninitialized;
  bool show_document_ = false;
  std::vector<std::filesystem::path> workspace_;
  std::optional<ipc::Endpoint> endpoint_;
};

} // namespace quorvel::lsp

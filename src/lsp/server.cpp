/*
 * Drives one client connection as a state machine: Uninitialized until `initialize`, Running until
 * `shutdown`, then ShutDown until `exit`. `handle` sorts each message, checks it against the
 * phase, and passes requests to `answer` and notifications to `notice`. Request results and errors
 * both end as a response in the outbox, while a failed notification ends as a log message. Opening
 * or changing a document stores its text first and then publishes diagnostics for it. The
 * inverse-search endpoint starts only on `initialized`, with the workspace and client capability
 * that `initialize` stored.
 */
#include "lsp/server.hpp"

#include "lsp/diagnostics.hpp"
#include "lsp/document_config.hpp"
#include "lsp/formatting.hpp"
#include "lsp/show_document.hpp"
#include "lsp/text_changes.hpp"
#include "lsp/uri.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

// Gives a shared null for a missing name or a non-object, so lookups can be nested without a check
// at each level. A found value is a reference into `object` and must not outlive it.
const Json& member(const Json& object, std::string_view name) {
  static const Json absent;
  if (!object.is_object()) return absent;
  const auto found = object.find(name);
  return found == object.end() ? absent : *found;
}

tl::expected<std::string, RequestError> string_member(const Json& object, std::string_view name) {
  const Json& value = member(object, name);
  if (!value.is_string()) {
    return tl::unexpected(
        RequestError{error_code::kInvalidParams, fmt::format("`{}` must be a string", name)});
  }
  return value.get<std::string>();
}

RequestError failed(int code, std::string message) {
  return RequestError{code, std::move(message)};
}

// A missing or non-integer version counts as 0 and is not an error.
std::int64_t version_member(const Json& object) {
  const Json& value = member(object, "version");
  return value.is_number_integer() ? value.get<std::int64_t>() : 0;
}

// The workspace folders of `initialize`: `workspaceFolders`, else `rootUri`, else `rootPath`.
std::vector<std::filesystem::path> workspace_of(const Json& params) {
  std::vector<std::filesystem::path> folders;
  const Json& listed = member(params, "workspaceFolders");
  if (listed.is_array()) {
    for (const Json& folder : listed) {
      const Json& uri = member(folder, "uri");
      if (!uri.is_string()) continue;
      // A folder whose URI gives no path is skipped; if none is left, the older members below are
      // tried.
      if (auto path = path_of_uri(uri.get<std::string>())) folders.push_back(std::move(*path));
    }
    if (!folders.empty()) return folders;
  }
  if (const Json& uri = member(params, "rootUri"); uri.is_string()) {
    if (auto path = path_of_uri(uri.get<std::string>())) return {std::move(*path)};
  }
  if (const Json& path = member(params, "rootPath"); path.is_string()) {
    std::filesystem::path root(path.get<std::string>());
    // A relative `rootPath` is ignored, which leaves the workspace empty.
    if (root.is_absolute()) return {std::move(root)};
  }
  return folders;
}

// Only a literal `true` turns the feature on. A missing level on the way reads as null and so as
// no support.
bool supports_show_document(const Json& params) {
  const Json& support =
      member(member(member(member(params, "capabilities"), "window"), "showDocument"), "support");
  return support.is_boolean() && support.get<bool>();
}

} // namespace

Server::Server(Outbox& outbox, ClientRequests& requests, dirs::Environment env)
    : outbox_(outbox), requests_(requests), env_(std::move(env)) {}

Server::~Server() {
  close();
}

// The waiting requests are closed before the endpoint goes, because the endpoint's handler waits
// for the client's answer on the endpoint's own thread. This runs on `shutdown` and again from the
// destructor, so both steps have to bear repetition.
void Server::close() {
  requests_.close();
  endpoint_.reset();
}

std::optional<tl::expected<void, std::string>> Server::handle(const Json& message) {
  const MessageKind kind = message_kind(message);
  const Json id = valid_id(message);
  // A request without a usable id cannot be matched to an answer, so the error goes out with a
  // null id.
  if (kind == MessageKind::Invalid || (kind == MessageKind::Request && id.is_null())) {
    outbox_.send(error_response(id, error_code::kInvalidRequest, "not a valid request"));
    return std::nullopt;
  }
  // Relies on `message_kind`: past the check above, `method` must be present and a string, since
  // `operator[]` on a const object does not look for a missing key.
  const std::string method = message["method"].get<std::string>();
  const Json& params = member(message, "params");

  if (kind == MessageKind::Notification) {
    // `exit` comes before the phase check because it ends the connection in every phase; only the
    // result differs.
    if (method == "exit") {
      if (phase_ == Phase::ShutDown) return tl::expected<void, std::string>();
      return tl::unexpected(std::string("the client sent exit without shutdown"));
    }
    // Before `initialize` and after `shutdown` notifications are dropped.
    if (phase_ != Phase::Running) return std::nullopt;
    // A notification has no answer: what fails is logged.
    try {
      if (auto done = notice(method, params); !done) {
        outbox_.send(log_message(1, fmt::format("{}: {}", method, done.error().message)));
      }
    } catch (const std::exception& error) {
      outbox_.send(log_message(1, fmt::format("{}: {}", method, error.what())));
    }
    return std::nullopt;
  }

  // `initialize` is the one request let through here; `answer` then moves the phase on.
  if (phase_ == Phase::Uninitialized && method != "initialize") {
    outbox_.send(
        error_response(id, error_code::kServerNotInitialized, "the server is not initialized"));
    return std::nullopt;
  }
  // This also refuses a second `shutdown` and a late `initialize`.
  if (phase_ == Phase::ShutDown) {
    outbox_.send(error_response(id, error_code::kInvalidRequest, "the server is shut down"));
    return std::nullopt;
  }
  // The handlers return their errors; what the libraries under them throw (nlohmann-json, an
  // internal error) is caught here, and the request is answered all the same.
  try {
    auto result = answer(method, params);
    outbox_.send(result ? response(id, std::move(*result))
                        : error_response(id, result.error().code, result.error().message));
  } catch (const nlohmann::json::exception& error) {
    // This handler must stand before the general one, as the JSON exceptions derive from
    // `std::exception`. A wrong type met while reading JSON is reported as the client's invalid
    // parameters.
    outbox_.send(error_response(id, error_code::kInvalidParams, error.what()));
  } catch (const std::exception& error) {
    outbox_.send(error_response(id, error_code::kInternalError, error.what()));
  }
  return std::nullopt;
}

tl::expected<void, std::string> Server::input_ended() const {
  if (phase_ == Phase::ShutDown) return {};
  return tl::unexpected(std::string("the input ended without shutdown"));
}

Answer Server::answer(const std::string& method, const Json& params) {
  if (method == "initialize") {
    // `handle` has already turned away requests after `shutdown`, so this catches a second
    // `initialize` while running.
    if (phase_ != Phase::Uninitialized) {
      return tl::unexpected(
          failed(error_code::kInvalidRequest, "the server is already initialized"));
    }
    return initialize(params);
  }
  // Shutting down stops the side work but not the main loop; the client gets a null result and is
  // expected to send `exit` next.
  if (method == "shutdown") {
    phase_ = Phase::ShutDown;
    close();
    return nullptr;
  }
  if (method == "textDocument/formatting") return formatting(params);
  return tl::unexpected(
      failed(error_code::kMethodNotFound, fmt::format("unknown method {}", method)));
}

Done Server::notice(const std::string& method, const Json& params) {
  if (method == "initialized") {
    initialized();
    return {};
  }
  if (method == "textDocument/didOpen") return open_document(params);
  if (method == "textDocument/didChange") return change_document(params);
  if (method == "textDocument/didClose") return close_document(params);
  // Other notifications, `$/...` among them, are not for this server.
  return {};
}

// What is stored here is used later by `initialized`. Setting the phase opens the way for all
// other messages. In the protocol, `change` 1 announces that the client sends the full text with
// each change.
Json Server::initialize(const Json& params) {
  show_document_ = supports_show_document(params);
  workspace_ = workspace_of(params);
  phase_ = Phase::Running;
  const Json capabilities{
      {"positionEncoding", "utf-16"},
      {"textDocumentSync", Json{{"openClose", true}, {"change", 1}}},
      {"documentFormattingProvider", true},
  };
  return Json{{"capabilities", capabilities},
              {"serverInfo", Json{{"name", "quorvel"}, {"version", QUORVEL_VERSION}}}};
}

// The endpoint is opened once the client has the server's answer to `initialize`: only then
// may the server send it requests.
void Server::initialized() {
  // A repeated `initialized` finds the endpoint in place and leaves it alone.
  if (!show_document_ || endpoint_) return;
  auto opened =
      ipc::Endpoint::open(ipc::default_dir(env_), workspace_, reveal_in_editor(requests_));
  // Inverse search is an extra: when its endpoint cannot be opened, the failure is logged and the
  // server goes on without it.
  if (!opened) {
    outbox_.send(log_message(2, fmt::format("inverse search is off: {}", opened.error())));
    return;
  }
  endpoint_.emplace(std::move(*opened));
}

Answer Server::formatting(const Json& params) {
  // Every failure below becomes an error response: a bad URI as invalid parameters; a document
  // that is not open, a configuration error or a formatting error as a failed request.
  const auto uri = string_member(member(params, "textDocument"), "uri");
  if (!uri) return tl::unexpected(uri.error());
  const Document* document = documents_.find(*uri);
  if (document == nullptr) {
    return tl::unexpected(failed(error_code::kRequestFailed, fmt::format("{} is not open", *uri)));
  }
  auto loaded = configuration_for(*document, env_);
  if (!loaded) return tl::unexpected(failed(error_code::kRequestFailed, loaded.error()));
  auto edits = format_document(*document, *loaded);
  if (!edits) return tl::unexpected(failed(error_code::kRequestFailed, edits.error()));
  return Json(*edits);
}

Done Server::open_document(const Json& params) {
  const Json& item = member(params, "textDocument");
  auto uri = string_member(item, "uri");
  if (!uri) return tl::unexpected(uri.error());
  auto text = string_member(item, "text");
  if (!text) return tl::unexpected(text.error());
  const Json& language = member(item, "languageId");
  // The language is optional and falls back to an empty string, whereas a missing URI or text has
  // already ended the call with nothing stored.
  publish(documents_.open(std::move(*uri), language.is_string() ? language.get<std::string>() : "",
                          std::move(*text), version_member(item)));
  return {};
}

Done Server::change_document(const Json& params) {
  const Json& item = member(params, "textDocument");
  const auto uri = string_member(item, "uri");
  if (!uri) return tl::unexpected(uri.error());
  const Document* open = documents_.find(*uri);
  // A change to a document that is not open is dropped without a log message.
  if (open == nullptr) return {};
  auto text = apply_changes(open->text, member(params, "contentChanges"));
  if (!text) return tl::unexpected(failed(error_code::kInvalidParams, text.error()));
  // The new text is complete before the stored one is replaced, so a bad change list leaves the
  // document as it was. The dereference relies on `find` having seen the document above.
  publish(*documents_.change(*uri, std::move(*text), version_member(item)));
  return {};
}

Done Server::close_document(const Json& params) {
  const auto uri = string_member(member(params, "textDocument"), "uri");
  if (!uri) return tl::unexpected(uri.error());
  // The empty list clears what the editor still shows for the file. Nothing is sent when the
  // document was not open.
  if (documents_.close(*uri)) outbox_.send(publish_diagnostics(*uri, std::nullopt, {}));
  return {};
}

void Server::publish(const Document& document) {
  auto loaded = configuration_for(document, env_);
  if (!loaded) {
    outbox_.send(log_message(1, loaded.error()));
    // Without a configuration there is nothing to check against, and the empty list removes
    // diagnostics of an earlier text that would otherwise stay on screen.
    outbox_.send(publish_diagnostics(document.uri, document.version, {}));
    return;
  }
  outbox_.send(
      publish_diagnostics(document.uri, document.version, diagnose_document(document, *loaded)));
}

} // namespace quorvel::lsp

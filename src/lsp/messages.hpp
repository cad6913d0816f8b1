#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// JSON-RPC 2.0 messages of the protocol: building them and reading their parts.
namespace quorvel::lsp {

using Json = nlohmann::json;

namespace error_code {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
} // namespace error_code

// The JSON of a body; nothing when it is not JSON. Never throws.
std::optional<Json> parse_body(std::string_view body);

// The text of a message; invalid UTF-8 in its strings is replaced, never thrown over.
std::string serialise(const Json& message);

Json response(const Json& id, Json result);
Json error_response(const Json& id, int code, std::string_view message);
Json notification(std::string_view method, Json params);
Json request(const Json& id, std::string_view method, Json params);

// What a received message is, from its members.
enum class MessageKind {
  Request,      // "method" and "id"
  Notification, // "method" without "id"
  Response,     // "id" with "result" or "error", no "method"
  Invalid,
};
MessageKind message_kind(const Json& message);

// A request id as the protocol allows it (a number or a string); null otherwise.
Json valid_id(const Json& message);

// `window/logMessage` with a type (1 error, 2 warning, 3 info, 4 log).
Json log_message(int type, std::string_view text);

} // namespace quorvel::lsp

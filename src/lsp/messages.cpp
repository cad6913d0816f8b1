/*
 * Builds outgoing JSON-RPC messages as plain JSON values and sorts incoming ones by the members
 * they carry. Text comes in through a parse that reports failure as an empty optional and goes out
 * through a dump that tolerates bad UTF-8, so malformed content raises no exception either way.
 * The builders only assemble objects; sending them is left to the caller.
 */
#include "lsp/messages.hpp"

namespace quorvel::lsp {

std::optional<Json> parse_body(std::string_view body) {
  // The final `false` turns parse exceptions off: bad input gives a discarded value, which differs
  // from the valid body `null`.
  Json parsed = Json::parse(body.begin(), body.end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::string serialise(const Json& message) {
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json response(const Json& id, Json result) {
  return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json error_response(const Json& id, int code, std::string_view message) {
  return Json{{"jsonrpc", "2.0"},
              {"id", id},
              {"error", Json{{"code", code}, {"message", std::string(message)}}}};
}

Json notification(std::string_view method, Json params) {
  return Json{{"jsonrpc", "2.0"}, {"method", std::string(method)}, {"params", std::move(params)}};
}

Json request(const Json& id, std::string_view method, Json params) {
  return Json{{"jsonrpc", "2.0"},
              {"id", id},
              {"method", std::string(method)},
              {"params", std::move(params)}};
}

MessageKind message_kind(const Json& message) {
  if (!message.is_object()) return MessageKind::Invalid;
  const auto method = message.find("method");
  const bool has_id = message.contains("id");
  if (method != message.end()) {
    // A "method" that is not a string makes the message invalid, even beside an "id" and a
    // "result".
    if (!method->is_string()) return MessageKind::Invalid;
    return has_id ? MessageKind::Request : MessageKind::Notification;
  }
  if (has_id && (message.contains("result") || message.contains("error"))) {
    return MessageKind::Response;
  }
  return MessageKind::Invalid;
}

Json valid_id(const Json& message) {
  if (!message.is_object()) return nullptr;
  const auto id = message.find("id");
  if (id == message.end()) return nullptr;
  // A fractional id such as 1.5 is refused like a missing one, and both come back as null.
  if (id->is_number_integer() || id->is_string()) return *id;
  return nullptr;
}

Json log_message(int type, std::string_view text) {
  return notification("window/logMessage", Json{{"type", type}, {"message", std::string(text)}});
}

} // namespace quorvel::lsp

/*
 * Converts advertisements, requests and responses between structs and JSON text. Reading parses
 * the whole text first, then looks up members and checks their types. A missing member travels as
 * a null pointer that the `as_` helpers turn into no value, so absence and a wrong type are
 * refused alike, while unknown members are ignored. Writing builds an object and dumps it on one
 * line. Requests and responses end with a line feed, which the listener takes as the end of a
 * request.
 */
#include "ipc/messages.hpp"

#include "text/lossy_utf8.hpp"
#include "unicode/utf8.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace quorvel::ipc {

namespace {

using Json = nlohmann::ordered_json;

// Parses one JSON value with nothing but white space around it; a repeated member in any
// object gives none.
std::optional<Json> parse_value(std::string_view text) {
  bool repeated = false;
  // One set of names for each object still open, the innermost last. So {"a":{"a":1}} passes,
  // while {"a":1,"a":2} counts as a repeat.
  std::vector<std::set<std::string>> open_objects;
  const Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
    case Json::parse_event_t::object_start:
      open_objects.emplace_back();
      break;
    case Json::parse_event_t::object_end:
      if (!open_objects.empty()) open_objects.pop_back();
      break;
    case Json::parse_event_t::key:
      if (!open_objects.empty() && parsed.is_string() &&
          !open_objects.back().insert(parsed.get<std::string>()).second) {
        repeated = true;
      }
      break;
    default:
      break;
    }
    // True keeps the value. A repeat is only noted, and the result is thrown away after the parse.
    return true;
  };
  // With exceptions off, malformed text or anything left after the value gives a discarded value
  // instead of a throw.
  Json value = Json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
  if (repeated || value.is_discarded()) return std::nullopt;
  return value;
}

// The member's value; none when it is missing (or the value is not an object's).
const Json* member(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> as_string(const Json* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// A whole number from 0 to `max`; none for any other value.
std::optional<std::uint64_t> as_count(const Json* value, std::uint64_t max) {
  // A number written with a fraction or exponent, such as 3.0, is a float to the parser and is
  // refused.
  if (value == nullptr || !value->is_number_integer()) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto count = value->get<std::uint64_t>();
    return count <= max ? std::optional(count) : std::nullopt;
  }
  const auto count = value->get<std::int64_t>();
  // The sign is tested before the cast, which would turn -1 into the largest 64-bit value.
  if (count < 0 || static_cast<std::uint64_t>(count) > max) return std::nullopt;
  return static_cast<std::uint64_t>(count);
}

constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

std::string compact(const Json& value) {
  // Line feeds inside strings are escaped, so the text stays on one line. Invalid UTF-8 is
  // replaced rather than thrown on, which matters for a response's reason, as nothing checks it
  // beforehand.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<InverseSearchRequest> request_of(const Json* path, const Json* line,
                                               const Json* character, const Json* token) {
  auto path_text = as_string(path);
  const auto line_number = as_count(line, kMaxU32);
  const auto column = as_count(character, kMaxU32);
  auto token_text = as_string(token);
  if (!path_text || !line_number || !column || !token_text) return std::nullopt;
  // The narrowing casts lose nothing, because `as_count` has already capped both numbers at
  // `kMaxU32`.
  return InverseSearchRequest{std::move(*path_text), static_cast<std::uint32_t>(*line_number),
                              static_cast<std::uint32_t>(*column), std::move(*token_text)};
}

} // namespace

std::optional<Advertisement> Advertisement::from_json(std::string_view text) {
  const auto object = parse_value(text);
  if (!object || !object->is_object()) return std::nullopt;
  const auto pid = as_count(member(*object, "pid"), kMaxU32);
  const auto transport = as_string(member(*object, "transport"));
  auto address = as_string(member(*object, "address"));
  auto token = as_string(member(*object, "token"));
  const Json* roots = member(*object, "roots");
  if (!pid || !transport || (*transport != "unix" && *transport != "tcp") || !address || !token ||
      roots == nullptr || !roots->is_array()) {
    return std::nullopt;
  }
  Advertisement out;
  out.pid = static_cast<std::uint32_t>(*pid);
  out.transport = *transport == "unix" ? Transport::Unix : Transport::Tcp;
  out.address = std::move(*address);
  out.token = std::move(*token);
  for (const Json& root : *roots) {
    // One root that is not a string voids the whole advertisement; an empty list is accepted.
    if (!root.is_string()) return std::nullopt;
    out.roots.push_back(root.get<std::string>());
  }
  return out;
}

std::optional<InverseSearchRequest> InverseSearchRequest::from_json(std::string_view text) {
  const auto value = parse_value(text);
  if (!value) return std::nullopt;
  if (value->is_array()) {
    // The array form goes by position, as in ["/a.tex",3,0,"t"] for path, line, character and
    // token. The exact size keeps the four indexes in range.
    if (value->size() != 4) return std::nullopt;
    return request_of(&(*value)[0], &(*value)[1], &(*value)[2], &(*value)[3]);
  }
  if (!value->is_object()) return std::nullopt;
  return request_of(member(*value, "path"), member(*value, "line"), member(*value, "character"),
                    member(*value, "token"));
}

std::optional<InverseSearchResponse> InverseSearchResponse::from_json(std::string_view text) {
  const auto object = parse_value(text);
  if (!object || !object->is_object()) return std::nullopt;
  const Json* accepted = member(*object, "accepted");
  if (accepted == nullptr || !accepted->is_boolean()) return std::nullopt;
  InverseSearchResponse out;
  out.accepted = accepted->get<bool>();
  // A null reason reads the same as a missing one; any other value that is not a string voids the
  // response.
  if (const Json* reason = member(*object, "reason"); reason != nullptr && !reason->is_null()) {
    if (!reason->is_string()) return std::nullopt;
    out.reason = reason->get<std::string>();
  }
  return out;
}

tl::expected<std::string, std::string> write_advertisement(const Advertisement& advertisement) {
  Json roots = Json::array();
  for (const std::string& root : advertisement.roots) {
    // A root with bytes replaced would name another directory, so the advertisement fails instead.
    if (!unicode::is_valid_utf8(root)) return tl::unexpected(std::string(kInvalidUtf8));
    roots.push_back(root);
  }
  Json object;
  object["pid"] = advertisement.pid;
  object["transport"] = advertisement.transport == Transport::Unix ? "unix" : "tcp";
  object["address"] = text::lossy_utf8(advertisement.address);
  object["token"] = text::lossy_utf8(advertisement.token);
  object["roots"] = std::move(roots);
  return compact(object);
}

tl::expected<std::string, std::string> write_request(const InverseSearchRequest& request) {
  // Likewise, a repaired path would point to another file and a repaired token would no longer
  // match.
  if (!unicode::is_valid_utf8(request.path) || !unicode::is_valid_utf8(request.token)) {
    return tl::unexpected(std::string(kInvalidUtf8));
  }
  Json object;
  object["path"] = request.path;
  object["line"] = request.line;
  object["character"] = request.character;
  object["token"] = request.token;
  return compact(object) + "\n";
}

std::string write_response(const InverseSearchResponse& response) {
  Json object;
  object["accepted"] = response.accepted;
  // The member is written even without a reason, as null, which `from_json` reads back as none.
  object["reason"] = response.reason ? Json(*response.reason) : Json(nullptr);
  return compact(object) + "\n";
}

} // namespace quorvel::ipc

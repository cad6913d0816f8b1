#include "ipc/messages.hpp"

#include "unicode/utf8.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace quorvel::ipc {

namespace {

using Json = nlohmann::ordered_json;

// Parses one JSON object; a repeated member anywhere, or anything but an object, gives none.
std::optional<Json> parse_object(std::string_view text) {
  bool repeated = false;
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
    return true;
  };
  Json value = Json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
  if (repeated || value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

std::optional<std::string> string_member(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::uint64_t> count_member(const Json& object, const char* name, std::uint64_t max) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value <= max) return value;
    return std::nullopt;
  }
  const auto value = found->get<std::int64_t>();
  if (value < 0 || static_cast<std::uint64_t>(value) > max) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

std::string line_of(const Json& value) {
  // Replacement rather than an exception for text that is not UTF-8; the writers' callers keep
  // such text out, so this only guards against a mistake.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace

bool fits_message(std::string_view text) {
  return unicode::is_valid_utf8(text);
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string write_advertisement(const Advertisement& advertisement) {
  Json roots = Json::array();
  for (const std::string& root : advertisement.roots)
    roots.push_back(root);
  return line_of(Json{{"pid", advertisement.pid},
                      {"transport", "unix"},
                      {"socket", advertisement.socket},
                      {"roots", std::move(roots)}});
}

std::string write_request(const Request& request) {
  return line_of(
      Json{{"file", request.file}, {"line", request.line}, {"character", request.character}});
}

std::string write_response(const Response& response) {
  Json reason = nullptr;
  if (!response.accepted) reason = response.reason;
  return line_of(Json{{"accepted", response.accepted}, {"reason", std::move(reason)}});
}

std::optional<Advertisement> read_advertisement(std::string_view text) {
  const auto object = parse_object(text);
  if (!object) return std::nullopt;
  Advertisement out;
  const auto pid = count_member(*object, "pid", std::numeric_limits<std::uint64_t>::max());
  const auto transport = string_member(*object, "transport");
  auto socket = string_member(*object, "socket");
  const auto roots = object->find("roots");
  if (!pid || transport != "unix" || !socket || !is_plain_name(*socket) || roots == object->end() ||
      !roots->is_array()) {
    return std::nullopt;
  }
  out.pid = *pid;
  out.socket = std::move(*socket);
  for (const Json& root : *roots) {
    if (!root.is_string()) return std::nullopt;
    out.roots.push_back(root.get<std::string>());
  }
  return out;
}

std::optional<Request> read_request(std::string_view text) {
  const auto object = parse_object(text);
  if (!object) return std::nullopt;
  auto file = string_member(*object, "file");
  const auto line = count_member(*object, "line", kMaxU32);
  const auto character = count_member(*object, "character", kMaxU32);
  if (!file || !line || !character) return std::nullopt;
  return Request{std::move(*file), static_cast<std::uint32_t>(*line),
                 static_cast<std::uint32_t>(*character)};
}

std::optional<Response> read_response(std::string_view text) {
  const auto object = parse_object(text);
  if (!object) return std::nullopt;
  const auto accepted = object->find("accepted");
  if (accepted == object->end() || !accepted->is_boolean()) return std::nullopt;
  Response out;
  out.accepted = accepted->get<bool>();
  if (const auto reason = object->find("reason"); reason != object->end()) {
    if (reason->is_string()) {
      out.reason = reason->get<std::string>();
    } else if (!reason->is_null()) {
      return std::nullopt;
    }
  }
  return out;
}

} // namespace quorvel::ipc

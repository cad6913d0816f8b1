/*
 * Reads positions and ranges out of JSON without failing, since each lookup falls back to 0 or to
 * a null value that in turn reads as 0:0.
 */
#include "lsp/position_params.hpp"

#include <cstdint>
#include <limits>

namespace quorvel::lsp {

namespace {

std::uint32_t unsigned_member(const Json& json, const char* name) {
  if (!json.is_object()) return 0;
  const auto found = json.find(name);
  if (found == json.end() || !found->is_number_integer()) return 0;
  // The sign is checked before the unsigned read, which would otherwise turn -1 into a huge value
  // and clamp it to the maximum instead of 0.
  if (!found->is_number_unsigned() && found->get<std::int64_t>() < 0) return 0;
  const auto value = found->get<std::uint64_t>();
  return value > std::numeric_limits<std::uint32_t>::max()
             ? std::numeric_limits<std::uint32_t>::max()
             : static_cast<std::uint32_t>(value);
}

const Json& member(const Json& json, const char* name) {
  // Static so that the returned reference outlives the call; a found member is instead a reference
  // into `json`, which must stay alive while it is used.
  static const Json kNull;
  if (!json.is_object()) return kNull;
  const auto found = json.find(name);
  return found == json.end() ? kNull : *found;
}

} // namespace

text::Position position_from_json(const Json& json) {
  return text::Position{unsigned_member(json, "line"), unsigned_member(json, "character")};
}

Range range_from_json(const Json& json) {
  return Range{position_from_json(member(json, "start")), position_from_json(member(json, "end"))};
}

} // namespace quorvel::lsp

#include "lsp/request_position.hpp"

#include <limits>

namespace quorvel::lsp {

namespace {

std::uint32_t unsigned_member(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) return 0;
  if (found->is_number_unsigned()) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        found->get<std::uint64_t>(), std::numeric_limits<std::uint32_t>::max()));
  }
  const auto value = found->get<std::int64_t>();
  if (value < 0) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::int64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

text::Position request_position(const Json& params) {
  if (!params.is_object()) return {};
  const auto position = params.find("position");
  if (position == params.end() || !position->is_object()) return {};
  return {unsigned_member(*position, "line"), unsigned_member(*position, "character")};
}

} // namespace quorvel::lsp

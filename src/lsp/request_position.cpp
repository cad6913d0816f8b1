/*
 * Reads `position` from request parameters, giving a default position when they are no object or
 * lack it.
 */
#include "lsp/request_position.hpp"

#include "lsp/position_params.hpp"

namespace quorvel::lsp {

text::Position request_position(const Json& params) {
  if (!params.is_object()) return {};
  const auto position = params.find("position");
  if (position == params.end()) return {};
  return position_from_json(*position);
}

} // namespace quorvel::lsp

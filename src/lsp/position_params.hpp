#pragma once

#include "lsp/messages.hpp"
#include "lsp/protocol.hpp"

// Positions and ranges read from a request's parameters, which the main loop has already
// checked: what is missing or out of range reads as 0.
namespace quorvel::lsp {

text::Position position_from_json(const Json& json);
Range range_from_json(const Json& json);

} // namespace quorvel::lsp

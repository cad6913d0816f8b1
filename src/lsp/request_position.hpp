#pragma once

#include "lsp/messages.hpp"
#include "text/position.hpp"

namespace quorvel::lsp {

// The `position` of a TextDocumentPositionParams; a missing or malformed part reads as 0 (the
// main loop has checked the parameters before a job reads them).
text::Position request_position(const Json& params);

} // namespace quorvel::lsp

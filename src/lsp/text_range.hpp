#pragma once

#include "lsp/protocol.hpp"
#include "text/position.hpp"
#include "tree/text_size.hpp"

namespace quorvel::lsp {

// A byte range of a text as a protocol range, counted in the mapper's encoding.
Range range_of(const text::PositionMapper& mapper, tree::TextRange range);

} // namespace quorvel::lsp

/*
 * Converts both ends of a byte range to positions through the mapper.
 */
#include "lsp/text_range.hpp"

namespace quorvel::lsp {

Range range_of(const text::PositionMapper& mapper, tree::TextRange range) {
  return Range{mapper.position_of(range.start()), mapper.position_of(range.end())};
}

} // namespace quorvel::lsp

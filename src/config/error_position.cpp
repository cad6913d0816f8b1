#include "config/error_position.hpp"

#include <algorithm>

namespace quorvel::config {

LineColumn line_column_at(std::string_view text, std::optional<std::size_t> offset) {
  LineColumn at;
  if (!offset) return at;
  const std::size_t end = std::min(*offset, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++at.column; // a continuation byte belongs to the character before it
    }
  }
  return at;
}

} // namespace quorvel::config

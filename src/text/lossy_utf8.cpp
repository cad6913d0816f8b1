/*
 * Passes well-formed input through as a copy and rebuilds other input piece by piece.
 */
#include "text/lossy_utf8.hpp"

#include "unicode/utf8.hpp"

namespace quorvel::text {

std::string lossy_utf8(std::string_view bytes) {
  if (unicode::is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = unicode::sequence_length(static_cast<unsigned char>(bytes[i]));
    if (i + length <= bytes.size() && unicode::is_valid_utf8(bytes.substr(i, length))) {
      out += bytes.substr(i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Stepping a single byte keeps what follows: in E2 41 the 41 survives.
      ++i;
    }
  }
  return out;
}

} // namespace quorvel::text

/*
 * Lower-cases UTF-8 one code point at a time without looking at its neighbours: ASCII bytes are
 * mapped directly, the rest go through decode_at, utf8proc_tolower and re-encoding.
 */
#include "unicode/case.hpp"

#include "unicode/utf8.hpp"

#include <utf8proc.h>

namespace quorvel::unicode {

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      ++pos;
      continue;
    }
    const Decoded decoded = decode_at(text, pos);
    pos += decoded.length;
    const auto lower = utf8proc_tolower(static_cast<utf8proc_int32_t>(decoded.code_point));
    utf8proc_uint8_t buffer[4];
    const utf8proc_ssize_t length = utf8proc_encode_char(lower, buffer);
    // The result can differ in length from its source, so the encoder's count is used: U+212A
    // takes three bytes, its lower case k one.
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
  }
  return out;
}

} // namespace quorvel::unicode

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel::unicode {

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// Decodes the code point that starts at `pos` of valid UTF-8 text and returns it with its
// length in bytes. On a malformed byte it answers U+FFFD with length 1.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};
Decoded decode_at(std::string_view text, std::size_t pos);

// Length of the UTF-8 sequence that a lead byte opens (1 for bytes that open none).
inline std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

inline bool is_char_boundary(std::string_view text, std::size_t pos) {
  return pos == 0 || pos >= text.size() ||
         (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

} // namespace quorvel::unicode

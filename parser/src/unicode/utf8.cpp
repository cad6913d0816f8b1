/*
 * Validates and decodes UTF-8. is_valid_utf8 makes the full check, ranges included; decode_at
 * checks only the sequence's length and continuation bytes, so it relies on validated text for the
 * rest.
 */
#include "unicode/utf8.hpp"

#include <cstring>

namespace quorvel::unicode {

bool is_valid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Fast path: eight ASCII bytes at a time.
    if (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      // A byte of 0x80 or more has its top bit set, so a zero result proves eight ASCII bytes,
      // whatever the byte order.
      if ((w & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    char32_t min;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // min catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte form must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

Decoded decode_at(std::string_view text, std::size_t pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char c = s[pos];
  if (c < 0x80) return {c, 1};
  const std::size_t len = sequence_length(c);
  // Answering length 1 lets a caller's loop move on past a bad or cut-off sequence. pos must lie
  // inside the text, since s[pos] is read unchecked.
  if (len == 1 || pos + len > text.size()) return {U'\uFFFD', 1};
  char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char cc = s[pos + k];
    if ((cc & 0xC0) != 0x80) return {U'\uFFFD', 1};
    cp = (cp << 6) | (cc & 0x3F);
  }
  return {cp, len};
}

} // namespace quorvel::unicode

/*
 * Classifies code points by fixed values, ASCII ranges and utf8proc categories. Trimming builds on
 * the white space test, decoding one code point at a time from either end and returning a view
 * into the caller's text.
 */
#include "unicode/properties.hpp"

#include <utf8proc.h>

#include "unicode/utf8.hpp"

namespace quorvel::unicode {

bool is_white_space(char32_t c) {
  switch (c) {
  case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
  case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
    return true;
  default:
    // These eleven values join the fourteen listed above to make 25.
    return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_alphabetic(char32_t c) {
  // Setting bit 0x20 folds A-Z onto a-z: 0x41 becomes 0x61, while '@' (0x40) becomes 0x60, just
  // below 'a'.
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
  case UTF8PROC_CATEGORY_LU:
  case UTF8PROC_CATEGORY_LL:
  case UTF8PROC_CATEGORY_LT:
  case UTF8PROC_CATEGORY_LM:
  case UTF8PROC_CATEGORY_LO:
  case UTF8PROC_CATEGORY_NL:
  case UTF8PROC_CATEGORY_MC:
    return true;
  default:
    return false;
  }
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
  case UTF8PROC_CATEGORY_ND:
  case UTF8PROC_CATEGORY_NL:
  case UTF8PROC_CATEGORY_NO:
    return true;
  default:
    return false;
  }
}

std::string_view trim_white_space(std::string_view s) {
  while (!s.empty()) {
    auto d = decode_at(s, 0);
    if (!is_white_space(d.code_point)) break;
    s.remove_prefix(d.length);
  }
  while (!s.empty()) {
    // Steps back to the lead byte: for "a" plus U+3000, start moves from 3 to 1 and three bytes
    // are dropped.
    std::size_t start = s.size() - 1;
    while (start > 0 && !is_char_boundary(s, start)) --start;
    auto d = decode_at(s, start);
    if (!is_white_space(d.code_point)) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

} // namespace quorvel::unicode

/*
 * Copies text while replacing control characters with visible escapes, decoding one code point at
 * a time so that multi-byte characters stay whole.
 */
#include "declarations/display_text.hpp"

#include "unicode/utf8.hpp"

namespace quorvel::declarations {

namespace {

bool is_control(char32_t c) {
  // Tests code points, not bytes: 0x80 to 0x9F also occur as continuation bytes inside ordinary
  // UTF-8 characters.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void append_control(std::string& out, char32_t c) {
  switch (c) {
  case U'\n':
    out += "\\n";
    return;
  case U'\t':
    out += "\\t";
    return;
  case U'\r':
    out += "\\r";
    return;
  default:
    break;
  }
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\u{";
  // Two digits are enough because is_control accepts nothing above 0x9F; 0x1B gives 1 and then b.
  out += kHex[(c >> 4) & 0xF];
  out += kHex[c & 0xF];
  out += '}';
}

} // namespace

void append_escaping_controls(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    if (is_control(d.code_point)) {
      append_control(out, d.code_point);
    } else {
      out.append(text.substr(pos, d.length));
    }
    pos += d.length;
  }
}

std::string display_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaping_controls(out, text);
  return out;
}

std::string display_delimiter(std::string_view delimiter) {
  std::string out = "\\";
  append_escaping_controls(out, delimiter);
  return out;
}

} // namespace quorvel::declarations

/*
 * Makes text printable on a terminal and measures the columns it takes. Escaping comes before
 * measuring, because the width count gives every ASCII character except the tab one column, which
 * holds only once control characters have been replaced.
 */
#include "snippet/escape.hpp"

#include "unicode/utf8.hpp"

#include <fmt/format.h>
#include <iterator>
#include <utf8proc.h>

namespace quorvel::snippet {

namespace {

bool is_control(char32_t c) {
  return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::string escape_for_terminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const std::size_t length = unicode::sequence_length(byte);
    const std::string_view sequence = text.substr(pos, length);
    // `substr` stops at the end of the text, so a sequence cut off there comes out short. Only one
    // byte is consumed, so the next is examined afresh: E2 28 at the end gives U+FFFD and then
    // `(`.
    if (sequence.size() != length || !unicode::is_valid_utf8(sequence)) {
      out += "\xEF\xBF\xBD";
      ++pos;
      continue;
    }
    const char32_t c = unicode::decode_at(text, pos).code_point;
    if (is_control(c)) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:X}}}", static_cast<std::uint32_t>(c));
    } else {
      out.append(sequence);
    }
    pos += length;
  }
  return out;
}

std::size_t display_width(std::string_view escaped, std::size_t tab_width) {
  std::size_t width = 0;
  std::size_t pos = 0;
  while (pos < escaped.size()) {
    const auto decoded = unicode::decode_at(escaped, pos);
    pos += decoded.length;
    if (decoded.code_point == '\t') {
      width += tab_width;
    } else if (decoded.code_point < 0x80) {
      ++width;
    } else {
      const int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(decoded.code_point));
      // Testing the sign first keeps a negative width from wrapping to a huge value in the cast.
      width += w > 0 ? static_cast<std::size_t>(w) : 0;
    }
  }
  return width;
}

} // namespace quorvel::snippet

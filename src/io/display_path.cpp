/*
 * Turns a path's raw bytes into text for messages. Both functions walk the bytes one decoded
 * character at a time and share a helper that escapes control characters. They part only on
 * malformed bytes, which written_path copies and display_path replaces.
 */
#include "io/display_path.hpp"

#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace quorvel::io {

namespace {

// Writes a character of a path; control characters (C0, DEL and C1), which would move the
// cursor, end a message line or colour a terminal, are escaped.
void append_character(std::string& out, std::string_view character, char32_t code_point) {
  switch (code_point) {
  case U'\n':
    out += "\\n";
    return;
  case U'\r':
    out += "\\r";
    return;
  case U'\t':
    out += "\\t";
    return;
  default:
    break;
  }
  if (code_point < 0x20 || code_point == 0x7F) {
    out += fmt::format("\\x{:02X}", static_cast<unsigned>(code_point));
  } else if (code_point >= 0x80 && code_point < 0xA0) {
    out += fmt::format("\\u{{{:X}}}", static_cast<unsigned>(code_point));
  } else {
    out += character;
  }
}

} // namespace

std::string written_path(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const unicode::Decoded decoded = unicode::decode_at(bytes, pos);
    // U+FFFD can stand for a malformed byte or be the real character, so a single byte is copied;
    // a real one, EF BF BD, comes out whole after three turns.
    const std::size_t length = decoded.code_point == U'\uFFFD' ? 1 : decoded.length;
    // A lone byte such as 0x85 must not pass for the control character U+0085 and be escaped.
    append_character(out, std::string_view(bytes).substr(pos, length),
                     length == 1 && static_cast<unsigned char>(bytes[pos]) >= 0x80
                         ? char32_t{0xFFFD}
                         : decoded.code_point);
    pos += length;
  }
  return out;
}

std::string display_path(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const unicode::Decoded decoded = unicode::decode_at(bytes, pos);
    const std::string_view character = std::string_view(bytes).substr(pos, decoded.length);
    if (unicode::is_valid_utf8(character)) {
      append_character(out, character, decoded.code_point);
      pos += decoded.length;
    } else {
      out += "\xEF\xBF\xBD";
      // Moving on by one byte keeps a valid character that follows; a cut-off sequence E2 82 gives
      // two marks.
      ++pos;
    }
  }
  return out;
}

} // namespace quorvel::io

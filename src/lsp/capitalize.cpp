#include "lsp/capitalize.hpp"

#include "unicode/utf8.hpp"

#include <array>
#include <utf8proc.h>

namespace quorvel::lsp {

namespace {

// The characters whose upper case is more than one character (Unicode's unconditional special
// casing for Latin letters); every other character maps one to one.
struct WideUpper {
  char32_t lower;
  std::string_view upper;
};
constexpr std::array<WideUpper, 9> kWideUppers{{
    {U'\u00DF', "SS"},      // ß
    {U'\u0149', "\u02BCN"}, // ŉ
    {U'\uFB00', "FF"},      // ﬀ
    {U'\uFB01', "FI"},      // ﬁ
    {U'\uFB02', "FL"},      // ﬂ
    {U'\uFB03', "FFI"},     // ﬃ
    {U'\uFB04', "FFL"},     // ﬄ
    {U'\uFB05', "ST"},      // ﬅ
    {U'\uFB06', "ST"},      // ﬆ
}};

void append_upper(std::string& out, char32_t c) {
  for (const WideUpper& wide : kWideUppers) {
    if (wide.lower == c) {
      out += wide.upper;
      return;
    }
  }
  const utf8proc_int32_t upper = utf8proc_toupper(static_cast<utf8proc_int32_t>(c));
  utf8proc_uint8_t buffer[4];
  const utf8proc_ssize_t length = utf8proc_encode_char(upper, buffer);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

} // namespace

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return {};
  const unicode::Decoded first = unicode::decode_at(text, 0);
  std::string out;
  out.reserve(text.size() + 2);
  append_upper(out, first.code_point);
  out += text.substr(first.length);
  return out;
}

} // namespace quorvel::lsp

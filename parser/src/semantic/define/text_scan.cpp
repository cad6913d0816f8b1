/*
 * Reads the raw text after a "\catcode" and finds where an assignment of category code 12 ends,
 * working on characters rather than parsed nodes.
 */
#include "semantic/define/text_scan.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace quorvel::semantic::define::text_scan {

namespace {

// How far after "\catcode" the "=" of the assignment may stand, in characters.
constexpr int kAssignmentWindow = 64;

} // namespace

std::optional<std::size_t> catcode12_end(std::string_view text, std::size_t after) {
  if (after < text.size()) {
    const char c = text[after];
    if (is_ascii_letter(c) || c == ':' || c == '@' || c == '_') return std::nullopt;
  }
  std::optional<std::size_t> equals;
  std::size_t i = after;
  // The window counts characters, not bytes, so multi-byte text before the "=" does not shorten
  // it.
  for (int seen = 0; i < text.size() && seen < kAssignmentWindow; ++seen) {
    if (text[i] == '=') {
      equals = i;
      break;
    }
    // The clamp keeps a sequence cut off by the end of the text from moving i past it.
    i += std::min(unicode::sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
  }
  if (!equals) return std::nullopt;
  std::size_t j = *equals + 1;
  while (j < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, j);
    if (!unicode::is_white_space(d.code_point)) break;
    j += d.length;
  }
  // For "`\%=12" right after the control word, "=" is at 3, j is 4 and the result is after + 6.
  if (text.substr(j, 2) != "12") return std::nullopt;
  return j + 2;
}

} // namespace quorvel::semantic::define::text_scan

#pragma once

#include "syntax/latex/kind.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Byte tables and small character tests shared by the lexer's files.
namespace quorvel::parser::lexer::tables {

using ByteTable = std::array<bool, 256>;

inline constexpr bool is_ascii_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Control-word letters: ASCII letters, `@` when it is a letter, `_` and `:` under expl3.
constexpr ByteTable make_letters(bool at_letter, bool expl3) {
  ByteTable t{};
  for (int c = 0; c < 256; ++c)
    t[c] = is_ascii_letter(static_cast<unsigned char>(c));
  if (at_letter) t['@'] = true;
  if (expl3) t['_'] = t[':'] = true;
  return t;
}

// Indexed by `at_letter | expl3 << 1`.
inline constexpr std::array<ByteTable, 4> kLetters = {
    make_letters(false, false), make_letters(true, false), make_letters(false, true),
    make_letters(true, true)};

inline const ByteTable& letters(bool at_letter, bool expl3) {
  return kLetters[(at_letter ? 1 : 0) | (expl3 ? 2 : 0)];
}

// The bytes that end a WORD; under expl3 `_` continues it.
constexpr ByteTable make_word_stops(bool expl3) {
  ByteTable t{};
  for (unsigned char c : std::string_view("\t\n\r #$%&[\\]^_{}~"))
    t[c] = true;
  if (expl3) t['_'] = false;
  return t;
}

inline constexpr std::array<ByteTable, 2> kWordStops = {make_word_stops(false),
                                                        make_word_stops(true)};

// How the ordinary classification treats a byte other than the backslash (which the lexer
// handles apart).
enum class ByteClass : std::uint8_t {
  Word,           // starts a WORD
  Single,         // a one-byte token: the braces and brackets, `$ & # ^ ~`, LF
  Blank,          // a run of spaces and tabs
  CarriageReturn, // a line break, with an LF that follows
  Percent,        // a comment to the end of the line
  Underscore,     // UNDERSCORE, or part of a WORD under expl3
};

constexpr std::array<ByteClass, 256> make_byte_classes() {
  std::array<ByteClass, 256> t{};
  for (unsigned char c : std::string_view("{}[]$&#^~\n"))
    t[c] = ByteClass::Single;
  t[' '] = t['\t'] = ByteClass::Blank;
  t['\r'] = ByteClass::CarriageReturn;
  t['%'] = ByteClass::Percent;
  t['_'] = ByteClass::Underscore;
  return t;
}

// The kind of the token that a byte starts, by the same classification.
constexpr std::array<syntax::SyntaxKind, 256> make_byte_kinds() {
  using syntax::SyntaxKind;
  std::array<SyntaxKind, 256> t{};
  t.fill(SyntaxKind::WORD);
  t['{'] = SyntaxKind::L_BRACE;
  t['}'] = SyntaxKind::R_BRACE;
  t['['] = SyntaxKind::L_BRACKET;
  t[']'] = SyntaxKind::R_BRACKET;
  t['$'] = SyntaxKind::DOLLAR;
  t['&'] = SyntaxKind::AMPERSAND;
  t['#'] = SyntaxKind::HASH;
  t['^'] = SyntaxKind::CARET;
  t['~'] = SyntaxKind::TILDE;
  t['\n'] = t['\r'] = SyntaxKind::NEWLINE;
  t[' '] = t['\t'] = SyntaxKind::WHITESPACE;
  t['%'] = SyntaxKind::COMMENT;
  t['_'] = SyntaxKind::UNDERSCORE;
  return t;
}

inline constexpr std::array<ByteClass, 256> kByteClasses = make_byte_classes();
inline constexpr std::array<syntax::SyntaxKind, 256> kByteKinds = make_byte_kinds();

inline constexpr bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t';
}
inline constexpr bool is_line_break(unsigned char c) {
  return c == '\n' || c == '\r';
}

// Length of the character at `pos`, never reaching past the end of the text.
inline std::size_t char_length(std::string_view text, std::size_t pos) {
  const std::size_t len = unicode::sequence_length(static_cast<unsigned char>(text[pos]));
  return len <= text.size() - pos ? len : text.size() - pos;
}

// Length of the line break at `pos` (CR LF counts as one), 0 when there is none.
inline std::size_t line_break_length(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

inline std::size_t skip_blanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_blank(static_cast<unsigned char>(text[pos])))
    ++pos;
  return pos;
}

} // namespace quorvel::parser::lexer::tables

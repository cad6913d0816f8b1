/*
 * Splits LaTeX text into tokens and measures the verbatim pieces, groups and arguments that lie
 * ahead, working only on the text passed in. lex_plain drives classify: it measures a control
 * word, gets back a kind and a length, appends the token and moves on by that length. The other
 * scans start at offset 0, so that the end position they find can serve as a length.
 */
#include "parser/lexer_steps.hpp"

#include "parser/lexer.hpp"
#include "parser/lexer_scan.hpp"
#include "parser/lexer_tables.hpp"

namespace quorvel::parser::lexer {

namespace {

// Supplies the group matching that scan::skip_arguments asks for, scanning anew on each call. The
// closer follows from the byte at `open`, which must lie inside the text.
struct PlainMatcher {
  std::string_view text;
  std::size_t group_end(std::size_t open) const {
    return scan::group_end(text, open, text[open] == '[' ? ']' : '}');
  }
};

} // namespace

std::pair<syntax::SyntaxKind, std::size_t> classify(std::string_view rest, bool is_control_word,
                                                    std::size_t control_word_length, bool expl3) {
  using syntax::SyntaxKind;
  const std::size_t n = rest.size();
  // An empty text gives length 0, so a caller that advances by the length has to stop at the end
  // itself.
  if (n == 0) return {SyntaxKind::WORD, 0};
  const unsigned char c = static_cast<unsigned char>(rest[0]);
  switch (c) {
  case ' ':
  case '\t': {
    std::size_t i = 1;
    while (i < n && tables::is_blank(static_cast<unsigned char>(rest[i])))
      ++i;
    return {SyntaxKind::WHITESPACE, i};
  }
  case '\n':
    return {SyntaxKind::NEWLINE, 1};
  case '\r':
    return {SyntaxKind::NEWLINE, n > 1 && rest[1] == '\n' ? 2 : 1};
  case '{':
    return {SyntaxKind::L_BRACE, 1};
  case '}':
    return {SyntaxKind::R_BRACE, 1};
  case '[':
    return {SyntaxKind::L_BRACKET, 1};
  case ']':
    return {SyntaxKind::R_BRACKET, 1};
  case '$':
    return {SyntaxKind::DOLLAR, 1};
  case '&':
    return {SyntaxKind::AMPERSAND, 1};
  case '#':
    return {SyntaxKind::HASH, 1};
  case '^':
    return {SyntaxKind::CARET, 1};
  case '~':
    return {SyntaxKind::TILDE, 1};
  case '_':
    // Under expl3 the underscore falls out of the switch and starts a word: `_a b` gives a WORD of
    // 2 bytes there, otherwise an UNDERSCORE of 1.
    if (!expl3) return {SyntaxKind::UNDERSCORE, 1};
    break;
  case '%':
    return {SyntaxKind::COMMENT, scan::PlainFinder{rest}.line_end(1)};
  case '\\': {
    if (is_control_word && control_word_length >= 2) {
      const std::size_t len = control_word_length < n ? control_word_length : n;
      // For `\verb*|a|` the star moves `at` to 6 and the argument adds 3, giving a VERB of 9
      // bytes. Without a complete argument the command stays a CONTROL_WORD of 5 bytes.
      if (rest.substr(0, len) == "\\verb") {
        std::size_t at = 5;
        if (at < n && rest[at] == '*') ++at;
        scan::PlainFinder finder{rest};
        if (const std::size_t arg = scan::delimited_verb_length(rest, at, finder))
          return {SyntaxKind::VERB, at + arg};
      }
      return {SyntaxKind::CONTROL_WORD, len};
    }
    if (n == 1) return {SyntaxKind::CONTROL_SYMBOL, 1};
    // An escaped CR LF stays in one symbol; otherwise its LF would become a NEWLINE of its own.
    if (rest[1] == '\r' && n > 2 && rest[2] == '\n') return {SyntaxKind::CONTROL_SYMBOL, 3};
    return {SyntaxKind::CONTROL_SYMBOL, 1 + tables::char_length(rest, 1)};
  }
  default:
    break;
  }
  const tables::ByteTable& stops = tables::kWordStops[expl3 ? 1 : 0];
  // The first character is taken whole and without a stop test, so the search for a stop begins
  // after it.
  std::size_t i = tables::char_length(rest, 0);
  while (i < n && !stops[static_cast<unsigned char>(rest[i])])
    ++i;
  return {SyntaxKind::WORD, i};
}

void lex_plain(std::string_view text, std::vector<Token>& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view rest = text.substr(pos);
    std::size_t word = 0;
    if (rest[0] == '\\') {
      word = 1;
      while (word < rest.size() && tables::is_ascii_letter(static_cast<unsigned char>(rest[word])))
        ++word;
      // A backslash with no letter after it, as in `\%`, is passed on as a control symbol.
      if (word == 1) word = 0;
    }
    const auto [kind, len] = classify(rest, word != 0, word, false);
    out.push_back(Token{rest.substr(0, len), kind});
    pos += len;
  }
}

std::optional<std::size_t> scan_delimited_verb(std::string_view text) {
  scan::PlainFinder finder{text};
  const std::size_t len = scan::delimited_verb_length(text, 0, finder);
  // Zero can stand for failure because a match holds at least its two delimiters.
  if (len == 0) return std::nullopt;
  return len;
}

std::optional<std::size_t> match_group(std::string_view text, char closer) {
  if (text.empty()) return std::nullopt;
  const std::size_t end = scan::group_end(text, 0, closer);
  if (end == scan::npos) return std::nullopt;
  // The scan gives the index of the closer: for `{a}` that is 2, so the length is 3.
  return end + 1;
}

std::size_t skip_arguments(std::string_view text, std::span<const semantic::ArgSpec> descriptors) {
  PlainMatcher matcher{text};
  return scan::skip_arguments(text, 0, descriptors, matcher);
}

std::optional<char32_t> short_verb_argument(std::string_view text) {
  return scan::short_verb_argument(text, 0);
}

std::optional<std::pair<char32_t, std::size_t>> short_verb_argument_length(std::string_view text) {
  const auto arg = scan::short_verb_argument_at(text, 0);
  if (!arg) return std::nullopt;
  return std::pair<char32_t, std::size_t>{arg->c, arg->plain ? arg->end : 0};
}

bool is_documentation_class(std::string_view name) {
  return name == "l3doc" || name == "ltxdoc" || name == "ltnews" || name == "amsldoc" ||
         name == "ltxguide";
}

std::optional<std::string_view> class_argument(std::string_view text) {
  scan::PlainFinder finder{text};
  return scan::class_argument(text, 0, finder);
}

} // namespace quorvel::parser::lexer

/*
 * Splits the text in one forward pass, choosing each token's rule from its first byte through a
 * table built at compile time. scan() pushes only the kind and start of a token and closes the
 * stream after the last one. lex() runs the same scan and turns its result into separate tokens,
 * so both forms agree on every boundary.
 */
#include "bib/lexer.hpp"

#include "tree/text_size.hpp"

#include <array>
#include <cstdint>

namespace quorvel::bib::lexer {

namespace {

// What one byte starts: a run of blanks, a line break, a one-byte token, or a word run.
enum class ByteClass : std::uint8_t { Word, Blank, Newline, Single };

struct ByteTable {
  std::array<ByteClass, 256> cls{};
  std::array<SyntaxKind, 256> single{};
};

constexpr ByteTable make_table() {
  ByteTable t;
  // Bytes not listed below stay Word, those of multi-byte UTF-8 characters among them, so such a
  // character stays whole inside one word.
  for (auto& c : t.cls)
    c = ByteClass::Word;
  t.cls[' '] = t.cls['\t'] = ByteClass::Blank;
  t.cls['\r'] = t.cls['\n'] = ByteClass::Newline;
  const std::pair<char, SyntaxKind> singles[] = {
      {'@', SyntaxKind::AT},      {'{', SyntaxKind::L_BRACE}, {'}', SyntaxKind::R_BRACE},
      {'(', SyntaxKind::L_PAREN}, {')', SyntaxKind::R_PAREN}, {',', SyntaxKind::COMMA},
      {'=', SyntaxKind::EQ},      {'#', SyntaxKind::HASH},    {'"', SyntaxKind::QUOTE},
      {'%', SyntaxKind::PERCENT},
  };
  for (const auto& [ch, kind] : singles) {
    t.cls[static_cast<unsigned char>(ch)] = ByteClass::Single;
    t.single[static_cast<unsigned char>(ch)] = kind;
  }
  return t;
}

constexpr ByteTable kTable = make_table();

ByteClass class_of(char c) {
  // Where char is signed, a byte such as 0xC3 would be a negative index without the cast.
  return kTable.cls[static_cast<unsigned char>(c)];
}

// True for an empty range, which is what makes the one-digit word `7` a NUMBER in scan().
bool all_digits(const char* first, const char* last) {
  for (; first != last; ++first)
    if (*first < '0' || *first > '9') return false;
  return true;
}

} // namespace

TokenStream scan(std::string_view text) {
  const std::uint32_t n = tree::to_text_size(text.size());
  // At most one token a byte.
  TokenStream stream(text, n);
  const char* const bytes = text.data();
  std::uint32_t pos = 0;
  while (pos < n) {
    const std::uint32_t start = pos;
    const char first = bytes[pos++];
    SyntaxKind kind;
    switch (class_of(first)) {
    case ByteClass::Blank:
      while (pos < n && class_of(bytes[pos]) == ByteClass::Blank)
        ++pos;
      kind = SyntaxKind::WHITESPACE;
      break;
    case ByteClass::Newline:
      // A carriage return directly followed by a line feed is one token; the reverse order, or two
      // line feeds, gives two.
      if (first == '\r' && pos < n && bytes[pos] == '\n') ++pos;
      kind = SyntaxKind::NEWLINE;
      break;
    case ByteClass::Single:
      kind = kTable.single[static_cast<unsigned char>(first)];
      break;
    case ByteClass::Word:
    default:
      while (pos < n && class_of(bytes[pos]) == ByteClass::Word)
        ++pos;
      // `2024` is a NUMBER, but `2024a` and `12-15` are WORDs: one non-digit anywhere in the run
      // is enough.
      kind = first >= '0' && first <= '9' && all_digits(bytes + start + 1, bytes + pos)
                 ? SyntaxKind::NUMBER
                 : SyntaxKind::WORD;
      break;
    }
    stream.push(kind, start);
  }
  stream.close();
  return stream;
}

std::vector<Token> lex(std::string_view text) {
  const TokenStream stream = scan(text);
  std::vector<Token> tokens;
  tokens.reserve(stream.size());
  for (std::size_t i = 0; i < stream.size(); ++i)
    tokens.push_back(Token{tree::CompactString(stream.token_text(i)), stream.kind(i)});
  return tokens;
}

} // namespace quorvel::bib::lexer

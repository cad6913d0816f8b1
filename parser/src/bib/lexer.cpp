#include "bib/lexer.hpp"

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
  return kTable.cls[static_cast<unsigned char>(c)];
}

} // namespace

std::vector<Token> lex(std::string_view text) {
  std::vector<Token> tokens;
  // Real bibliographies average five to six bytes a token.
  tokens.reserve(text.size() / 4 + 1);
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n) {
    const std::size_t start = pos;
    SyntaxKind kind;
    switch (class_of(text[pos])) {
    case ByteClass::Blank:
      while (pos < n && class_of(text[pos]) == ByteClass::Blank)
        ++pos;
      kind = SyntaxKind::WHITESPACE;
      break;
    case ByteClass::Newline:
      pos += (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ? 2 : 1;
      kind = SyntaxKind::NEWLINE;
      break;
    case ByteClass::Single:
      kind = kTable.single[static_cast<unsigned char>(text[pos])];
      ++pos;
      break;
    case ByteClass::Word:
    default: {
      bool digits = true;
      while (pos < n && class_of(text[pos]) == ByteClass::Word) {
        digits = digits && text[pos] >= '0' && text[pos] <= '9';
        ++pos;
      }
      kind = digits ? SyntaxKind::NUMBER : SyntaxKind::WORD;
      break;
    }
    }
    tokens.push_back(Token{tree::CompactString(text.substr(start, pos - start)), kind});
  }
  return tokens;
}

} // namespace quorvel::bib::lexer

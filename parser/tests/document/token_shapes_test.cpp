#include "document/token_shapes.hpp"
#include "parser/lexer.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::document {
namespace {

using parser::Token;
using syntax::SyntaxKind;

std::vector<Token> lex(std::string_view text) {
  return parser::lexer::lex(text, declarations::ParseDeclarations{}, parser::ParseFlags{});
}

// Texts with tokens of every size class: none, one byte, and longer than the one-word length
// (a comment and a verbatim body of more than 64 KiB).
std::vector<std::string> texts() {
  return {"", "x", "\\section{A} text % note\n\\verb|a b|\n",
          "%" + std::string(70000, 'c') + "\nafter\n",
          "\\begin{verbatim}\n" + std::string(65535, 'v') + "\n\\end{verbatim}\n" +
              std::string(65534, ' ') + "z"};
}

TEST(TokenShapes, RebuildTheTokensTheyWereTakenFrom) {
  for (const std::string& text : texts()) {
    const std::vector<Token> tokens = lex(text);
    const TokenShapes shapes(tokens);
    EXPECT_TRUE(shapes.matches(tokens)) << text.substr(0, 40);
    EXPECT_EQ(shapes.tokens(text), tokens) << text.substr(0, 40);
    std::size_t end = 0;
    std::size_t count = 0;
    shapes.for_each([&](SyntaxKind kind, std::size_t start, std::size_t length) {
      ASSERT_LT(count, tokens.size());
      EXPECT_EQ(start, end);
      EXPECT_EQ(kind, tokens[count].kind);
      EXPECT_EQ(length, tokens[count].text().size());
      end = start + length;
      ++count;
    });
    EXPECT_EQ(count, tokens.size());
    EXPECT_EQ(end, text.size());
  }
}

// Lists that differ from the shapes' in a kind, a boundary between two tokens, their number or
// the length of a long token do not match.
TEST(TokenShapes, TellOtherTokenListsApart) {
  const std::string long_text(70000, 'c');
  const std::string longer_text = long_text + "c";
  const std::vector<Token> base = {
      {"ab", SyntaxKind::WORD}, {" ", SyntaxKind::WHITESPACE}, {long_text, SyntaxKind::COMMENT}};
  const TokenShapes shapes(base);
  ASSERT_TRUE(shapes.matches(base));

  std::vector<Token> kind = base;
  kind[0].kind = SyntaxKind::COMMENT;
  std::vector<Token> boundary = {
      {"a", SyntaxKind::WORD}, {"b ", SyntaxKind::WHITESPACE}, {long_text, SyntaxKind::COMMENT}};
  std::vector<Token> shorter(base.begin(), base.end() - 1);
  std::vector<Token> longer = base;
  longer.push_back({"x", SyntaxKind::WORD});
  std::vector<Token> long_length = base;
  long_length[2] = Token(longer_text, SyntaxKind::COMMENT);
  std::vector<Token> short_for_long = base;
  short_for_long[2] = Token("c", SyntaxKind::COMMENT);
  for (const auto* other : {&kind, &boundary, &shorter, &longer, &long_length, &short_for_long}) {
    EXPECT_FALSE(shapes.matches(*other));
  }
}

} // namespace
} // namespace quorvel::document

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

// Shapes taken a piece at a time are compared with another list's as they grow: a prefix (the
// whole list included) is found as such however the pieces fall, and a difference is found in
// the piece that holds it, whether in a kind, a boundary or a long length.
TEST(TokenShapes, GrowingShapesAreComparedWithAnotherListsStart) {
  const std::string long_text(70000, 'c');
  const std::vector<Token> base = {{"ab", SyntaxKind::WORD},
                                   {" ", SyntaxKind::WHITESPACE},
                                   {long_text, SyntaxKind::COMMENT},
                                   {"x", SyntaxKind::WORD}};
  const TokenShapes whole(base);
  const auto in_pieces = [](const std::vector<Token>& tokens, std::size_t step,
                            const TokenShapes& other) {
    TokenShapes grown;
    std::size_t known = 0;
    for (std::size_t at = 0; at < tokens.size(); at += step) {
      const auto end =
          tokens.begin() + static_cast<std::ptrdiff_t>(std::min(tokens.size(), at + step));
      grown.append(std::vector<Token>(tokens.begin() + static_cast<std::ptrdiff_t>(at), end));
      if (!grown.prefix_of(other, known)) return false;
    }
    return true;
  };
  std::vector<Token> kind = base;
  kind[3].kind = SyntaxKind::COMMENT;
  std::vector<Token> long_length = base;
  long_length[2] = Token(long_text + "c", SyntaxKind::COMMENT);
  std::vector<Token> longer = base;
  longer.push_back({"y", SyntaxKind::WORD});
  for (std::size_t step : {1, 2, 3, 4}) {
    EXPECT_TRUE(in_pieces(base, step, whole)) << step;
    EXPECT_TRUE(in_pieces({base.begin(), base.begin() + 2}, step, whole)) << step;
    EXPECT_FALSE(in_pieces(kind, step, whole)) << step;
    EXPECT_FALSE(in_pieces(long_length, step, whole)) << step;
    EXPECT_FALSE(in_pieces(longer, step, whole)) << step;
  }
}

// Tokens appended after others keep them and follow them over the same text.
TEST(TokenShapes, AppendTheirTokensAfterOthers) {
  for (const std::string& text : texts()) {
    const std::vector<Token> tokens = lex(text);
    std::vector<Token> out = {{"kept", SyntaxKind::WORD}};
    TokenShapes(tokens).append_tokens(text, out);
    ASSERT_EQ(out.size(), tokens.size() + 1);
    EXPECT_EQ(out.front(), Token("kept", SyntaxKind::WORD));
    EXPECT_TRUE(std::equal(tokens.begin(), tokens.end(), out.begin() + 1));
  }
}

} // namespace
} // namespace quorvel::document

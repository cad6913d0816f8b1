/*
 * Checks the lexer in two ways: small texts against an exact list of kinds and contents, and
 * longer ones against rules that hold for any split into tokens. render_tokens turns a token list
 * into one string, so a case is a pair of literals and a mismatch prints readably.
 */
#include "bib/lexer.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib {
namespace {

// The tokens of a text as `KIND:text` items joined by spaces.
std::string render_tokens(std::string_view text) {
  std::string out;
  for (const Token& token : lexer::lex(text)) {
    // The separator goes only between tokens, so an empty text renders as an empty string.
    if (!out.empty()) out += ' ';
    out += std::string(kind_name(token.kind)) + ":" + token.text.str();
  }
  return out;
}

TEST(BibLexer, Cases) {
  // A space token followed by the separator shows as two spaces: "a b" would give WORD:a
  // WHITESPACE:  WORD:b.
  const struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"", ""},
      {"a\r\nb", "WORD:a NEWLINE:\r\n WORD:b"},
      {"a\rb", "WORD:a NEWLINE:\r WORD:b"},
      {"a\r", "WORD:a NEWLINE:\r"},
      {"\n\n", "NEWLINE:\n NEWLINE:\n"},
      {" \t \t", "WHITESPACE: \t \t"},
      {"2020", "NUMBER:2020"},
      {"2020a -5 1.5", "WORD:2020a WHITESPACE:  WORD:-5 WHITESPACE:  WORD:1.5"},
      {"\xd9\xa3", "WORD:\xd9\xa3"}, // a non-ASCII digit is a word character
      {"a\\b{c}", "WORD:a\\b L_BRACE:{ WORD:c R_BRACE:}"},
      {"@{}(),=#\"%", "AT:@ L_BRACE:{ R_BRACE:} L_PAREN:( R_PAREN:) COMMA:, EQ:= HASH:# QUOTE:\" "
                      "PERCENT:%"},
      {"x\f\v\xc2\xa0y", "WORD:x\f\v\xc2\xa0y"}, // form feed, vertical tab and NBSP are words
      {"@article{k1,", "AT:@ WORD:article L_BRACE:{ WORD:k1 COMMA:,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(render_tokens(c.text), c.tokens) << c.text;
}

TEST(BibLexer, TokensAreNonEmptyAndGiveBackTheText) {
  const char* texts[] = {"@misc{a, title = {A {B} C} # x, year=2020}\r\n% c\n",
                         "  \t\r\r\n\n@@@{{}}\"\"##%%",
                         "\xe2\x82\xac\xf0\x9f\x98\x80 caf\xc3\xa9=1"};
  for (const char* text : texts) {
    std::string joined;
    // LAST_ is neither WORD nor NUMBER, so the first token passes the adjacency check below.
    SyntaxKind previous = SyntaxKind::LAST_;
    for (const Token& token : lexer::lex(text)) {
      EXPECT_FALSE(token.text.empty());
      const bool word_like = token.kind == SyntaxKind::WORD || token.kind == SyntaxKind::NUMBER;
      const bool previous_word_like =
          previous == SyntaxKind::WORD || previous == SyntaxKind::NUMBER;
      // A run of word characters must come out whole: 2020a is one WORD, not the NUMBER 2020
      // followed by the WORD a.
      EXPECT_FALSE(word_like && previous_word_like) << "two word runs in a row in " << text;
      previous = token.kind;
      joined += token.text.view();
    }
    EXPECT_EQ(joined, text);
  }
}

} // namespace
} // namespace quorvel::bib

// Whatever the text, the lexer's tokens are non-empty and give back the text exactly.
#include "lexer_test_support.hpp"
#include "unicode/utf8.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quorvel::parser::lexer::testing {
namespace {

// Single characters and snippets that trigger every rule of the lexer.
const std::vector<std::string> kPieces = {
    "\\",
    "{",
    "}",
    "[",
    "]",
    "$",
    "%",
    "&",
    "#",
    "^",
    "_",
    "~",
    "`",
    "|",
    "@",
    ":",
    "*",
    "+",
    "a",
    "Z",
    "x_y",
    "0",
    "9",
    " ",
    "\t",
    "\r",
    "\n",
    "\r\n",
    "é",
    "€",
    "\xF0\x9F\x98\x80",
    "\\begin{verbatim}",
    "\\end{verbatim}",
    "\\begin{lstlisting}[",
    "\\begin{macro}{",
    "\\begin{macro}|",
    "\\begin{",
    "\\end{",
    "\\verb|",
    "\\verb*",
    "\\verb",
    "\\url",
    "\\href{",
    "\\path",
    "\\lstinline[",
    "\\mintinline{c}",
    "\\makeatletter",
    "\\makeatother",
    "\\ExplSyntaxOn",
    "\\ExplSyntaxOff",
    "\\ProvidesExplPackage",
    "%<*x>",
    "%<",
    "%<@@=m>",
    "^^A",
    "% ",
    "%    \\begin{macrocode}",
    "%    \\end{macrocode}",
    "\\begin{macrocode}",
    "\\MakeShortVerb{\\+}",
    "\\MakeShortVerb*{\\é}",
    "\\DeleteShortVerb{\\+}",
    "\\documentclass{ltxdoc}",
    "\\LoadClass[x]{l3doc}",
    "\\catcode`",
    "\\number",
    "\\left",
    "\\right",
    "\\def",
    "\\string",
    "\\myverb",
    "\\begin{myenv}",
    "\\a@b",
    "\\cs_new:Npn",
};

std::string random_text(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> length(0, 80);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::string text;
  for (std::size_t i = length(rng); i > 0; --i)
    text += kPieces[piece(rng)];
  return text;
}

declarations::ParseDeclarations some_declarations() {
  declarations::ParseDeclarations d;
  d.verbatim_commands.emplace(tree::CompactString("myverb"),
                              std::vector<semantic::ArgSpec>{semantic::ArgSpec::opt()});
  d.verbatim_environments.emplace(tree::CompactString("myenv"),
                                  std::vector<semantic::ArgSpec>{semantic::ArgSpec::req()});
  d.redefined_verbatim_commands.insert(tree::CompactString("path"));
  return d;
}

// The settings the properties hold under: `@` a letter or not, a documented source or not, and
// declared verbatim names or none.
struct Setting {
  ParseFlags flags;
  const declarations::ParseDeclarations* declarations;
};

std::vector<Setting> settings() {
  static const declarations::ParseDeclarations empty;
  static const declarations::ParseDeclarations declared = some_declarations();
  std::vector<Setting> out;
  for (int bits = 0; bits < 8; ++bits) {
    out.push_back({{.at_letter = (bits & 1) != 0, .dtx = (bits & 2) != 0},
                   (bits & 4) != 0 ? &declared : &empty});
  }
  return out;
}

// Calls `check(text, setting, tokens)` with the tokens of one run, for `rounds` random texts under
// every setting; stops at the first fatal failure.
template <class Check>
void for_random_texts(unsigned seed, int rounds, Check check) {
  std::mt19937 rng(seed);
  for (int round = 0; round < rounds; ++round) {
    const std::string text = random_text(rng);
    for (const Setting& s : settings()) {
      check(text, s, lex(text, *s.declarations, s.flags));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(LexerProperty, TokensAreNonEmptyAndConcatenateToTheInput) {
  for_random_texts(20240611, 3000,
                   [](const std::string& text, const Setting& s, const std::vector<Token>& tokens) {
                     for (const Token& t : tokens)
                       ASSERT_FALSE(t.text().empty()) << text;
                     ASSERT_EQ(concat(tokens), text)
                         << "at_letter " << s.flags.at_letter << ", dtx " << s.flags.dtx;
                   });
}

// A text lexed a piece at a time gives the tokens of one run, whatever the pieces' size: every
// state a run carries (modes, short-verbatim characters, brace depth, context, documented-source
// lines) goes on from where the last piece stopped.
TEST(LexerProperty, LexingInPiecesGivesTheTokensOfOneRun) {
  for_random_texts(
      20261215, 500,
      [](const std::string& text, const Setting& s, const std::vector<Token>& whole) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
          std::vector<Token> joined;
          lex_in_pieces(text, *s.declarations, s.flags, piece,
                        [&](const std::vector<Token>& tokens) {
                          joined.insert(joined.end(), tokens.begin(), tokens.end());
                        });
          ASSERT_EQ(joined, whole) << "pieces of " << piece << ": " << text;
        }
      });
}

TEST(LexerProperty, TruncatedTextsStayLossless) {
  // Every prefix of a dense snippet: the lexer's look-aheads meet the end of the text anywhere.
  const std::string text =
      "%    \\begin{macrocode}\n\\href{a%b}{c}\\verb*|x|`\\%\\catcode`{\\begin{macro}{\\x}"
      "\\begin{verbatim}[x]\\end{verbatim}%<*a>\n% ^^A\n\\MakeShortVerb{\\+}+a+\\\r\n";
  const declarations::ParseDeclarations empty;
  for (std::size_t len = 0; len <= text.size(); ++len) {
    if (!unicode::is_char_boundary(text, len)) continue;
    const std::string_view prefix(text.data(), len);
    for (bool dtx : {false, true}) {
      const std::vector<Token> tokens = lex(prefix, empty, {.dtx = dtx});
      for (const Token& t : tokens)
        ASSERT_FALSE(t.text().empty());
      ASSERT_EQ(concat(tokens), prefix);
    }
  }
}

} // namespace
} // namespace quorvel::parser::lexer::testing

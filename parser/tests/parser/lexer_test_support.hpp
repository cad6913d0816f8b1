/*
 * Converts lexer output into values that can be compared with a hand-written list in one
 * assertion. lex_toks runs the lexer and passes its tokens through to_toks, while tests that call
 * another entry point use to_toks on the result themselves. concat serves the lossless checks, and
 * the short constants keep expected lists readable. Everything is inline because several test
 * sources include the header.
 */
#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/lexer.hpp"
#include "syntax/latex/kind.hpp"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Helpers shared by the lexer tests: tokens as (kind, text) pairs that print readably.
namespace quorvel::parser::lexer::testing {

using syntax::SyntaxKind;

// Holds its own copy of the text, so a list of these stays valid after the tokens and their source
// are gone.
struct Tok {
  SyntaxKind kind;
  std::string text;
  friend bool operator==(const Tok&, const Tok&) = default;
};

// GoogleTest finds this operator through the namespace of Tok, so it must stay beside the type for
// failures to show kind names.
inline std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << syntax::kind_name(t.kind) << " \"" << t.text << "\"";
}

inline std::vector<Tok> to_toks(const std::vector<Token>& tokens) {
  std::vector<Tok> out;
  out.reserve(tokens.size());
  for (const Token& t : tokens)
    out.push_back({t.kind, std::string(t.text())});
  return out;
}

// The default declarations are a temporary that lives until the call's full expression ends, which
// is enough because the result holds only copies.
inline std::vector<Tok> lex_toks(std::string_view text, bool at_letter = false, bool dtx = false,
                                 const declarations::ParseDeclarations& decls = {}) {
  return to_toks(lex(text, decls, {.at_letter = at_letter, .dtx = dtx}));
}

// Joins the texts in order with no separator, so a lost, repeated or moved byte shows up as a
// difference from the input.
inline std::string concat(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens)
    out += t.text();
  return out;
}

// Short names for expected token lists.
inline constexpr SyntaxKind CW = SyntaxKind::CONTROL_WORD;
inline constexpr SyntaxKind CS = SyntaxKind::CONTROL_SYMBOL;
inline constexpr SyntaxKind LB = SyntaxKind::L_BRACE;
inline constexpr SyntaxKind RB = SyntaxKind::R_BRACE;
inline constexpr SyntaxKind LK = SyntaxKind::L_BRACKET;
inline constexpr SyntaxKind RK = SyntaxKind::R_BRACKET;
inline constexpr SyntaxKind DOLLAR = SyntaxKind::DOLLAR;
inline constexpr SyntaxKind AMP = SyntaxKind::AMPERSAND;
inline constexpr SyntaxKind HASH = SyntaxKind::HASH;
inline constexpr SyntaxKind CARET = SyntaxKind::CARET;
inline constexpr SyntaxKind US = SyntaxKind::UNDERSCORE;
inline constexpr SyntaxKind TILDE = SyntaxKind::TILDE;
inline constexpr SyntaxKind COMMENT = SyntaxKind::COMMENT;
inline constexpr SyntaxKind WS = SyntaxKind::WHITESPACE;
inline constexpr SyntaxKind NL = SyntaxKind::NEWLINE;
inline constexpr SyntaxKind WORD = SyntaxKind::WORD;
inline constexpr SyntaxKind VERB = SyntaxKind::VERB;
inline constexpr SyntaxKind BODY = SyntaxKind::VERBATIM_BODY;
inline constexpr SyntaxKind MARGIN = SyntaxKind::DOC_MARGIN;
inline constexpr SyntaxKind GUARD = SyntaxKind::GUARD;

} // namespace quorvel::parser::lexer::testing

#pragma once

#include "parser/lexer.hpp"
#include "parser/reparse/reparse.hpp"
#include "parser/token.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The lexer-level proof shared by every strategy: the lines around an edit, lexed alone by a
// fresh lexer, give the tokens the tree holds there, and after the edit the tokens the strategy
// puts in their place. A fresh lexer knows nothing of the text before it, so the proof also
// requires the lexer's modes to be fresh there (`LexerModes`) and nothing before the lines to
// steer how their first token is read.
namespace quorvel::parser::reparse {

// A token's kind and text, borrowed from a tree or a token list.
struct TokenView {
  syntax::SyntaxKind kind;
  std::string_view text;
  friend bool operator==(const TokenView&, const TokenView&) = default;
};

std::vector<TokenView> views_of(std::span<const Token> tokens);

// Whether a control word (with its backslash) names a command that may read a verbatim argument
// after blanks and line breaks: the lines after it may hold that argument, which lines lexed on
// their own do not know of.
bool reads_verbatim_argument(std::string_view control_word,
                             const declarations::ParseDeclarations& declarations);

// The tree's tokens that cover exactly [from, to); nothing when a token crosses either end.
std::optional<std::vector<TokenView>> tree_tokens(const tree::SyntaxNode& root, std::size_t from,
                                                  std::size_t to);

// Lexes a piece of a text on its own under the document's declarations and flags; the tokens
// refer into the piece. Nothing when the piece changes the lexer's modes.
struct PieceLex {
  std::vector<Token> tokens;
  lexer::LexContext context = lexer::LexContext::Neutral; // after the last token
};
std::optional<PieceLex> lex_piece(const PreviousParse& previous, std::string_view piece);

// Whether the lexer of the new text reads the lines around the edit as the tree holds them with
// the old tokens covering [a, b) (token boundaries of the old text, around the edit) replaced by
// `replacement`, which stands for [a, b + delta) of the new text.
bool relex_lines_hold(const PreviousParse& previous, const tree::SyntaxNode& root, std::size_t a,
                      std::size_t b, std::span<const TokenView> replacement, const Edit& edit,
                      std::string_view new_text);

} // namespace quorvel::parser::reparse

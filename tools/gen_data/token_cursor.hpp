#pragma once

#include "parser/token.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Reading LaTeX definitions token by token: a cursor over lexer tokens that passes over trivia
// (white space, line feeds, comments) and reads brace and bracket groups whole.
namespace quorvel::tools::gen_data {

using parser::Token;
using syntax::SyntaxKind;
using Tokens = std::span<const Token>;

// The text of a run of tokens, as written.
std::string text_of(Tokens tokens);

// The first token of a run that is not trivia, or nothing.
const Token* first_significant(Tokens tokens);

// Whether a run holds nothing but trivia.
bool all_trivia(Tokens tokens);

class TokenCursor {
public:
  explicit TokenCursor(Tokens tokens) : tokens_(tokens) {}

  bool at_end() const { return pos_ >= tokens_.size(); }
  std::size_t position() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos; }

  // The token under the cursor, trivia included; nothing at the end.
  const Token* current() const { return at_end() ? nullptr : &tokens_[pos_]; }
  // Passes over trivia, then answers the token under the cursor.
  const Token* next_significant();
  void advance() {
    if (!at_end()) ++pos_;
  }

  // Whether the next significant token has this kind (and, when given, this text).
  bool next_is(SyntaxKind kind, std::string_view text = {});
  // Consumes the next significant token when it has this kind and text.
  bool accept(SyntaxKind kind, std::string_view text = {});

  // At a `{` (after trivia): the tokens between it and its matching `}`, the cursor moved past
  // the `}`. Without a `{`, or when the group is not closed, nothing and the cursor stays.
  std::optional<Tokens> read_group();
  // The same for a `[...]` group; braces inside it hide brackets.
  std::optional<Tokens> read_bracket();
  // A brace group, or else one significant token, as a run; nothing at the end.
  std::optional<Tokens> read_argument();

private:
  Tokens tokens_;
  std::size_t pos_ = 0;
};

} // namespace quorvel::tools::gen_data

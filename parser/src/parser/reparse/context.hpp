#pragma once

#include "tree/cursor.hpp"

#include <cstdint>
#include <string_view>

namespace quorvel::parser::reparse {

// Where a token stands, for the token-level strategies.
enum class TokenContext : std::uint8_t {
  Plain = 0,  // ordinary content
  InMath = 1, // inside a MATH node
  Refuse = 2, // inside a construct whose meaning the token may change: leave it to wider strategies
};

// Control words whose arguments steer the parse or the lexer: `\begin`, `\end`, the definition
// and code-body commands, the words that change the lexer's state, and (with `colon_rule`) any
// name with `:` (an expl3 function). `control_word` includes the backslash.
bool is_structural_name(std::string_view control_word, bool colon_rule);

// The context of a token: Refuse inside a structural command, a BEGIN, END or NAME_GROUP, on a
// line where a structural control word comes before it, or right after `#`; else InMath inside
// a MATH node, else Plain.
TokenContext token_context(const tree::SyntaxToken& token);

// The context of a span of tokens that is relexed as a whole (a verbatim environment or command):
// the ancestors from the span's node up, and the line before the span's first token.
TokenContext span_context(const tree::SyntaxNode& node, const tree::SyntaxToken& first);

} // namespace quorvel::parser::reparse

#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/compact_string.hpp"

namespace quorvel::parser {

// One lexer token: its exact source text and its kind.
struct Token {
  tree::CompactString text;
  syntax::SyntaxKind kind;

  friend bool operator==(const Token&, const Token&) = default;
};

} // namespace quorvel::parser

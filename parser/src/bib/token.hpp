#pragma once

#include "syntax/bibtex/kind.hpp"
#include "tree/compact_string.hpp"

namespace quorvel::bib {

// One BibTeX lexer token: its exact source text (never empty) and its kind.
struct Token {
  tree::CompactString text;
  SyntaxKind kind;

  friend bool operator==(const Token&, const Token&) = default;
};

} // namespace quorvel::bib

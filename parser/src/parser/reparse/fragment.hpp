#pragma once

#include "parser/parse.hpp"
#include "parser/reparse/reparse.hpp"
#include "parser/token.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::parser::reparse {

// A fragment parse with the tokens it was made of, which refer into the piece parsed.
struct FragmentParse {
  ParseOutput output;
  std::vector<Token> tokens;
};

// Parses a piece of the text as a whole text (`parser::parse_fragment`) under the previous
// parse's declarations, flags and `provides_expl`; nothing when the piece changes the lexer's
// modes, which a piece parsed on its own cannot carry to the text after it.
std::optional<FragmentParse> parse_piece(const PreviousParse& previous, std::string_view piece,
                                         bool dtx);

// The first node, in document order, of `kind` that starts at 0 and spans `length` bytes of a
// fragment's tree.
std::optional<tree::SyntaxNode> spanning_node(const tree::SyntaxNode& root, syntax::SyntaxKind kind,
                                              std::size_t length);

} // namespace quorvel::parser::reparse

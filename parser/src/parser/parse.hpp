#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "declarations/parse_declarations.hpp"
#include "parser/event.hpp"
#include "parser/token.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

namespace quorvel::parser {

// The result of a parse: the lossless tree and its errors. Parsing never fails.
struct ParseOutput {
  std::vector<ParseError> errors;
  tree::GreenNodeRef green;

  // A new root cursor over the tree (shared, not copied); offsets start at 0.
  tree::SyntaxNode syntax() const { return tree::SyntaxNode::new_root(green); }
};

// Parses a whole LaTeX source. `at_letter`: `@` is a letter from the start (packages, classes,
// `.code.tex`); `dtx`: documented-source mode.
ParseOutput parse(std::string_view text, const declarations::ParseDeclarations& declarations,
                  bool at_letter, bool dtx);

// Parses a piece of a source as if it were a whole text; `provides_expl` is 0 (off), 1 (on)
// or 2 (decide from the fragment).
ParseOutput parse_fragment(std::string_view text,
                           const declarations::ParseDeclarations& declarations, bool at_letter,
                           bool dtx, std::uint8_t provides_expl);

namespace tree_builder {
// Replays grammar events over the tokens into a green tree under one ROOT node.
tree::GreenNodeRef build(const std::vector<Token>& tokens, const std::vector<Event>& events);
} // namespace tree_builder

} // namespace quorvel::parser

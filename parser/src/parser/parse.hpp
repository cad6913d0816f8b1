#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/event.hpp"
#include "parser/parse_flags.hpp"
#include "parser/token.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::parser {

// The result of a parse: the lossless tree and its errors. Parsing never fails.
struct ParseOutput {
  std::vector<ParseError> errors;
  tree::GreenNodeRef green;

  // A new root cursor over the tree (shared, not copied); offsets start at 0.
  tree::SyntaxNode syntax() const { return tree::SyntaxNode::new_root(green); }
};

// Parses a whole LaTeX source.
ParseOutput parse(std::string_view text, const declarations::ParseDeclarations& declarations,
                  ParseFlags flags);

// Parses a piece of a source as if it were a whole text.
ParseOutput parse_fragment(std::string_view text,
                           const declarations::ParseDeclarations& declarations, ParseFlags flags,
                           ExplProvision provides_expl);

namespace tree_builder {
// Replays grammar events over the tokens into a green tree under one ROOT node; `slices` holds
// the word pieces that TokenSlice events name.
tree::GreenNodeRef build(const std::vector<Token>& tokens, const std::vector<Event>& events,
                         std::span<const TokenSlice> slices = {});

// The same for lists the caller is done with: the events, and the tokens in the second form,
// are freed while they are replayed, so that a large source's tree is built in the room they
// leave. Both lists are left empty.
tree::GreenNodeRef build_consuming(const std::vector<Token>& tokens, std::vector<Event>&& events,
                                   std::span<const TokenSlice> slices);
tree::GreenNodeRef build_consuming(std::vector<Token>&& tokens, std::vector<Event>&& events,
                                   std::span<const TokenSlice> slices);
} // namespace tree_builder

} // namespace quorvel::parser

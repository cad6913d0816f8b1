#pragma once

#include "bib/event.hpp"
#include "bib/token.hpp"
#include "parser/event.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <string_view>
#include <vector>

namespace quorvel::bib {

// A grammar error: its message and the byte range of the token it is about, or an empty range
// at the text's end. The same record as a LaTeX parse error.
using ParseError = parser::ParseError;

// The result of a BibTeX parse: the lossless tree (a ROOT node) and its errors in the order the
// grammar found them. Parsing never fails.
struct Parse {
  std::vector<ParseError> errors;
  tree::GreenNodeRef green;

  // A new root cursor over the tree (shared, not copied); offsets start at 0.
  tree::SyntaxNode syntax() const { return tree::SyntaxNode::new_root(green); }
};

// Lexes, parses and builds the tree of a whole `.bib` text: the only way the rest of the system
// parses BibTeX.
Parse parse(std::string_view text);

namespace grammar {

struct GrammarOutput {
  std::vector<Event> events;
  std::vector<ParseError> errors;
};

// The events and errors of a token list: a single pass that never gives up. Every token ends up
// in exactly one token event; brace groups nest to any depth without recursion.
GrammarOutput parse(const std::vector<Token>& tokens);

} // namespace grammar

namespace tree_builder {

// Replays the events over the tokens into a green tree under one ROOT node. Unbalanced events
// or a token index out of range are broken invariants.
tree::GreenNodeRef build(const std::vector<Token>& tokens, const std::vector<Event>& events);

} // namespace tree_builder

} // namespace quorvel::bib

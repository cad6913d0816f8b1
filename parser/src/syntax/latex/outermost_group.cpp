/*
 * Walks from a node through its following siblings, letting each later GROUP replace the one
 * remembered before, and returns the last.
 */
#include "syntax/latex/outermost_group.hpp"

#include "syntax/latex/nodes.hpp"

namespace quorvel::syntax {

std::optional<tree::SyntaxNode> outermost_group_ancestor(const tree::SyntaxNode& node) {
  std::optional<tree::SyntaxNode> last;
  for (std::optional<tree::SyntaxNode> at = node; at; at = at->next_sibling()) {
    if (kind_of_node(*at) == SyntaxKind::GROUP) last = *at;
  }
  return last;
}

} // namespace quorvel::syntax

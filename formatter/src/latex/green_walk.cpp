/*
 * Reaches single tokens by descending from a node or element, either along a recorded path or
 * towards the first or last token.
 */
#include "latex/green_walk.hpp"

namespace quorvel::formatter::core {

// `path` must not be empty, as its last index is read unconditionally. For {2, 0, 1} the loop goes
// to child 2, then to its child 0, and token 1 of that node is returned.
tree::SyntaxToken token_at_path(const tree::SyntaxNode& node, std::span<const std::uint32_t> path) {
  tree::SyntaxNode at = node;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    tree::SyntaxNode child = at.child_at(path[i]).node();
    at = std::move(child);
  }
  return at.child_at(path.back()).token();
}

const tree::GreenToken* first_green_token(const tree::GreenNode& node) {
  const tree::GreenNode* current = &node;
  for (;;) {
    const tree::GreenNode* next = nullptr;
    for (const tree::GreenElement* child : current->children()) {
      if (child->is_token()) return child->as_token();
      const tree::GreenNode& inner = *child->as_node();
      // A node with text holds a token, so the first token lies in it.
      if (inner.text_len() > 0) {
        next = &inner;
        break;
      }
      // An empty node may still hold empty tokens.
      GreenTokenWalk walk(inner, 0);
      // When the empty node has no token either, the search goes on with its next sibling.
      if (walk.next()) return &walk.token();
    }
    if (!next) return nullptr;
    current = next;
  }
}

// Follows last children only and does not back up to an earlier sibling when it ends in a
// childless node.
const tree::GreenToken* last_green_token(const tree::GreenElement* element) {
  while (element->is_node()) {
    const tree::GreenNode* node = element->as_node();
    if (node->child_count() == 0) return nullptr;
    element = node->child(node->child_count() - 1);
  }
  return element->as_token();
}

} // namespace quorvel::formatter::core

/*
 * Finds the syntax tokens at a byte offset and climbs from a token to a surrounding node. Offsets
 * pass through tree_offset before they reach the tree.
 */
#include "lsp/cursor_tokens.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvel::lsp {

tree::TextSize tree_offset(std::size_t offset) {
  constexpr std::size_t kLast = std::numeric_limits<tree::TextSize>::max();
  // The minimum is taken before the cast; a bare cast to a narrower type would wrap a huge offset
  // to an unrelated place in the tree.
  return static_cast<tree::TextSize>(std::min(offset, kLast));
}

std::vector<tree::SyntaxToken> tokens_at(const tree::SyntaxNode& root, std::size_t offset) {
  const auto at = root.token_at_offset(tree_offset(offset));
  switch (at.kind()) {
  case tree::SyntaxNode::TokenAtOffset::Kind::None:
    return {};
  case tree::SyntaxNode::TokenAtOffset::Kind::Single:
    return {at.left()};
  case tree::SyntaxNode::TokenAtOffset::Kind::Between:
    return {at.left(), at.right()};
  }
  return {};
}

std::optional<tree::SyntaxNode> enclosing_node(const tree::SyntaxToken& token,
                                               syntax::SyntaxKind kind,
                                               std::optional<syntax::SyntaxKind> or_kind) {
  // Ancestors run from the inside out, so the innermost match wins, whichever of the two kinds it
  // has.
  for (const auto& node : token.ancestors()) {
    const auto raw = node.raw_kind();
    if (raw == syntax::to_raw(kind) || (or_kind && raw == syntax::to_raw(*or_kind))) return node;
  }
  return std::nullopt;
}

} // namespace quorvel::lsp

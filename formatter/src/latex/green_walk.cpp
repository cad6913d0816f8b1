#include "latex/green_walk.hpp"

namespace quorvel::formatter::core {

tree::SyntaxToken token_at_path(const tree::SyntaxNode& node, std::span<const std::uint32_t> path) {
  tree::SyntaxNode at = node;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    tree::SyntaxNode child = at.child_at(path[i]).node();
    at = std::move(child);
  }
  return at.child_at(path.back()).token();
}

} // namespace quorvel::formatter::core

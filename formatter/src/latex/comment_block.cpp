/*
 * Builds comment layouts in two ways: one puts a margin before the lines of a layout already made,
 * the other copies comment tokens straight from the tree.
 */
#include "latex/comment_block.hpp"

#include "syntax/latex/kind.hpp"

#include <string>
#include <vector>

namespace quorvel::formatter {

Ir comment_block(Ir child) {
  if (child.is_empty()) return child;
  // The bare `%` is for empty lines, which so end without a trailing space.
  return Ir::line_prefixed(std::string("%"), "% ", std::move(child));
}

Ir join_comments(Ir separator, const tree::SyntaxNode& node) {
  std::vector<Ir> comments;
  for (const tree::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token() && child.raw_kind() == syntax::to_raw(syntax::SyntaxKind::COMMENT))
      comments.push_back(Ir::verbatim(child.token().text()));
  }
  return Ir::join(std::move(separator), std::move(comments));
}

} // namespace quorvel::formatter

#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

namespace quorvel::syntax {

// A node that holds a formula: INLINE_MATH, DISPLAY_MATH, or an ENVIRONMENT with a MATH child.
inline bool is_math_container(const tree::SyntaxNode& node) {
  const SyntaxKind kind = from_raw(node.raw_kind());
  if (kind == SyntaxKind::INLINE_MATH || kind == SyntaxKind::DISPLAY_MATH) return true;
  if (kind != SyntaxKind::ENVIRONMENT) return false;
  for (const tree::GreenElement* child : node.green().children()) {
    if (child->is_node() && from_raw(child->kind()) == SyntaxKind::MATH) return true;
  }
  return false;
}

} // namespace quorvel::syntax

#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace quorvel::lsp {

// A byte offset as a tree offset: offsets past what a tree can address are clamped.
tree::TextSize tree_offset(std::size_t offset);

// The tokens at a byte offset of a tree: none, the one token that holds it, or the two tokens
// on either side when it lies on a boundary (the left one first). Offsets past what a tree can
// address are clamped.
std::vector<tree::SyntaxToken> tokens_at(const tree::SyntaxNode& root, std::size_t offset);

// The first node of one of the kinds among the token's parent and its ancestors.
std::optional<tree::SyntaxNode> enclosing_node(const tree::SyntaxToken& token,
                                               syntax::SyntaxKind kind,
                                               std::optional<syntax::SyntaxKind> or_kind = {});

} // namespace quorvel::lsp

#pragma once

#include "tree/cursor.hpp"

#include <optional>

namespace quorvel::syntax {

// The last GROUP node among `node` and the nodes that follow it under the same parent; none
// when there is no group. Given the first child node of an environment's `\begin` part, the
// last brace argument: the column specification of `\begin{tabular*}{w}{ll}`.
std::optional<tree::SyntaxNode> outermost_group_ancestor(const tree::SyntaxNode& node);

} // namespace quorvel::syntax

#pragma once

#include "tree/cursor.hpp"

#include <optional>
#include <vector>

namespace quorvel::semantic {

// The bracket group that serves as the optional argument of a COMMAND or BEGIN node, from its
// `[` token on: the children of the node's first OPTIONAL child, or, when it has none, the
// bracket group that follows the node. The grammar takes a bracket group as an argument in text
// only when a `{` follows its `]`, so `\ProvidesPackage{x}[2024/01/01]` and
// `\begin{theorem}[Note]` leave their brackets as tokens after the node; TeX reads them as the
// optional argument, looking past spaces, comments and one line break. A following group is
// the `[` token found so and its next siblings up to the first `]` token outside braces;
// without one there is none.
std::optional<std::vector<tree::SyntaxElement>> optional_argument(const tree::SyntaxNode& node);

} // namespace quorvel::semantic

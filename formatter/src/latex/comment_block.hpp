#pragma once

// Layouts of LaTeX comments: documentation-comment blocks and runs of comment tokens.

#include "layout/ir.hpp"
#include "tree/cursor.hpp"

namespace quorvel::formatter {

// A documentation-comment block: every line after "% ", empty lines "%"; nothing for an empty
// child.
Ir comment_block(Ir child);

// The COMMENT tokens among the node's direct children, each copied verbatim, joined by
// `separator`.
Ir join_comments(Ir separator, const tree::SyntaxNode& node);

} // namespace quorvel::formatter

#pragma once

// The layout of one statement of a statement-bodied environment (a TikZ path, a plot command):
// the statement flowed as a path statement, its continuation lines indented; a documentation
// comment that opens it, and leading lines made of a command and a comment, on lines of their
// own before it.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <optional>

namespace quorvel::formatter::core {

// `first_comment_taken`: the statement opens with a comment on the line where the statement
// before it ends, which the enclosing flow wrote at the end of that line.
Ir format_statement(const tree::SyntaxNode& statement, const FormatContext& context,
                    bool first_comment_taken);

// The comment that opens the statement after nothing but spaces, where the flows may move it:
// the parser put a comment that ends the line before the statement into it.
std::optional<tree::SyntaxToken> same_line_comment(const tree::SyntaxNode& statement,
                                                   const FormatContext& context);

} // namespace quorvel::formatter::core

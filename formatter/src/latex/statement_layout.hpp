#pragma once

// The layout of one statement of a statement-bodied environment (a TikZ path, a plot command):
// the statement flowed as a path statement, its continuation lines indented; a documentation
// comment that opens it, and leading lines made of a command and a comment, on lines of their
// own before it.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

namespace quorvel::formatter::core {

Ir format_statement(const tree::SyntaxNode& statement, const FormatContext& context);

} // namespace quorvel::formatter::core

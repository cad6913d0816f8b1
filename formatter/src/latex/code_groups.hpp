#pragma once

// Brace groups in the code of a statement body (a TikZ picture, a plot): the rows of a matrix
// or of a node's text, ended by `\\`, and the bodies of loops written over several lines. Both
// keep their lines between their braces in every wrap mode, and the opening brace stays on the
// line of what comes before it.

#include "latex/context.hpp"
#include "tree/cursor.hpp"

#include <cstdint>

namespace quorvel::formatter::core {

enum class CodeGroup : std::uint8_t {
  None = 0,
  // `\\` among its children: each row ends its line (a matrix, a node's text).
  Rows = 1,
  // Written over several lines and holding statements (`;`): a loop's body.
  Body = 2,
  // Statements on one line: kept as written. A fill that broke it would make it a body for the
  // next run, which lays it out otherwise.
  Statements = 3,
};

// What the brace group is in the code of a statement body: a group of a statement, of a
// paragraph of such a body, or of such a group. `None` for every other node.
CodeGroup code_group(const tree::SyntaxNode& node, const FormatContext& context);

// A statement that holds a loop's body among its children: its flow keeps its source lines (the
// parser reads the body and the statements after it, up to the next `;`, as one statement).
bool holds_loop_body(const tree::SyntaxNode& statement, const FormatContext& context);

} // namespace quorvel::formatter::core

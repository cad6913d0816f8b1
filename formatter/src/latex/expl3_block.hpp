#pragma once

// The layout of expl3 code as statement lines: every statement on a line of its own (filled
// when longer than the line), blank lines between statements kept as one, comments where they
// stand, brace groups that end a statement in one of three shapes, and conditional calls kept
// on one line or broken before their branches. Statements come from the expl3 analysis
// (`argument_roles`); without it, statements end only at comments, guards, blocks and nodes
// that break.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <span>
#include <vector>

namespace quorvel::formatter::core {

// The elements of a run of expl3 code; `roles` asks for the statement analysis. `guarded`: the
// run starts on a line that starts with a docstrip guard (the guard stands before the run), and
// stays on that line up to its first line break.
Ir expl3_block(std::span<const tree::SyntaxElement> elements, const FormatContext& context,
               bool roles, bool guarded = false);

struct Expl3BlockResult {
  Ir layout;
  // The run ends with a backslash that ends its source line, written without its line break,
  // which the caller writes right after the run (or the backslash would escape what follows).
  bool owes_line_break = false;
};

// `expl3_block` for a caller that writes a line break after the run when it is owed: a final
// backslash before a line break is then written without it, so that the caller's line break is
// the only one there.
Expl3BlockResult expl3_block_owing(std::span<const tree::SyntaxElement> elements,
                                   const FormatContext& context, bool roles, bool guarded = false);

} // namespace quorvel::formatter::core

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

// The elements of a run of expl3 code; `roles` asks for the statement analysis.
Ir expl3_block(std::span<const tree::SyntaxElement> elements, const FormatContext& context,
               bool roles);

} // namespace quorvel::formatter::core

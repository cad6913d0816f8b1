#pragma once

#include "tree/cursor.hpp"

namespace quorvel::linter::rules {

// Whether the command's control word is only referenced, as the operand of `\let` or `\ifx`
// (`\let\x\rm`, `\let\x=\rm`, `\ifx\rm\y`), rather than used.
bool is_merely_referenced(const tree::SyntaxNode& command);

} // namespace quorvel::linter::rules

#pragma once

#include "formatter/context.hpp"
#include "formatter/ir.hpp"
#include "tree/cursor.hpp"

namespace quorvel::formatter::core {

// The layout of one token as a single piece of text: nothing for a documentation margin that an
// enclosing comment block writes itself; the text as raw text for any other margin and for a
// guard (so that no pending space goes before it); the text as written otherwise, without its
// final line break when the token is the control symbol whose break an enclosing layout supplies
// (`absorbed_break`).
Ir token_ir(const tree::SyntaxToken& token, const FormatContext& context);

} // namespace quorvel::formatter::core

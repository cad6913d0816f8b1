#pragma once

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <string_view>

namespace quorvel::formatter::core {

// The layout of one token as a single piece of text: nothing for a documentation margin that an
// enclosing comment block writes itself; the text as raw text for any other margin and for a
// guard (so that no pending space goes before it); the text as written otherwise, without its
// final line break when the token is the control symbol whose break an enclosing layout supplies
// (`absorbed_break`).
Ir token_ir(const tree::SyntaxToken& token, const FormatContext& context);
// The same for a token given by its kind, text and range (read from the green tree). The text
// must outlive the layout: the result may refer to it.
Ir token_ir(syntax::SyntaxKind kind, std::string_view text, tree::TextRange range,
            const FormatContext& context);

} // namespace quorvel::formatter::core

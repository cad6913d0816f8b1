#pragma once

// Whether a source line holds a command whose verbatim argument any character may delimit (as
// with `\verb`) and that the lexer found no argument for before the line ends. TeX stops at the
// end of such a line with an error; the layouts must keep its line break where it is, since a
// line joined onto it could give the command its delimiter.

#include "latex/context.hpp"
#include "tree/green.hpp"

namespace quorvel::formatter::core {

// Such a line among the node's lines, read in document order from the green tree: a command
// that takes such an argument waits for it, the next verbatim argument closes it (unless another
// such command comes first), and a line break or the node's end while one waits finds such a
// line. The environments below the node are left out: their bodies are paragraphs of their own,
// which their layouts look at one by one.
bool holds_open_verbatim_line(const tree::GreenNode& node, const FormatContext& context);

} // namespace quorvel::formatter::core

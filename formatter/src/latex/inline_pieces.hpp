#pragma once

// The arguments of an inline citation-like command cut into pieces between which a line may
// break: its token-list arguments are split after every comma, so that a long list of keys
// fills lines like words.

#include "latex/context.hpp"
#include "latex/inline_piece.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <vector>

namespace quorvel::formatter::core {

// The command's layout as consecutive pieces: the first holds everything up to the first split
// point, each later one the list item after a comma (the white space after the comma is left
// out: the flow puts one space between pieces that stay on one line). None when the command
// has no signature or no token-list argument that can be split (a single item; a list with a
// comment, a line break inside an item or an item whose layout breaks). The answer is kept per
// node, so repeated questions about one command are answered without laying it out again.
std::optional<std::vector<InlinePiece>> inline_command_args(const tree::SyntaxNode& command,
                                                            const FormatContext& context);

} // namespace quorvel::formatter::core

#pragma once

// The default layout of a sequence of elements that stand one after another as blocks, and the
// layout of a paragraph whose lines are preserved.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <span>
#include <vector>

namespace quorvel::formatter::core {

// One layout per emitted item, in document order: every node through `format_node`, every
// token on its own (`token_ir`), and every run of white space between them as the spaces
// written (no line break), one hard line (one line break) or one blank line (more). Indentation
// after a line break is dropped: the printer supplies it. Trivia inside a format-off region is
// copied token by token. Margins that an enclosing comment block or the next block writes
// itself are dropped with the spaces after them. The caller joins the list.
std::vector<Ir> block_elements(const tree::SyntaxNode& parent, const FormatContext& context);
// The same over the children of `parent` from the one at index `first` on.
std::vector<Ir> block_elements(const tree::SyntaxNode& parent, std::size_t first,
                               const FormatContext& context);
std::vector<Ir> block_elements(std::span<const tree::SyntaxElement> elements,
                               const FormatContext& context);
// `block_elements` of all children of `parent`, appended to `out`.
void append_block_elements(const tree::SyntaxNode& parent, const FormatContext& context,
                           std::vector<Ir>& out);

// A paragraph under the `preserve` wrap mode, from the elements the caller prepared: the
// author's line breaks stay, blank lines shrink to one, spaces within a line to one space.
// White space inside a format-off region is copied as written.
std::vector<Ir> paragraph_preserve(std::vector<tree::SyntaxElement> elements,
                                   const FormatContext& context);
// The same over the children of a paragraph, when they are its elements as they stand (no
// statement to splice, no prose argument to open).
std::vector<Ir> paragraph_preserve(const tree::SyntaxNode& paragraph, const FormatContext& context);

// Appends one layout to a list.
inline void push_ir(std::vector<Ir>& list, Ir ir) {
  list.push_back(std::move(ir));
}

} // namespace quorvel::formatter::core

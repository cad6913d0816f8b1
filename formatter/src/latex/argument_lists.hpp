#pragma once

// Argument groups laid out as lists: the pieces of a bracket or brace group split at the places
// where a line may break (after the commas of a key-value or key list), and the layout of an
// optional argument built from them.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace quorvel::formatter::core {

struct ListParts {
  // The content between the delimiters: texts and the break opportunities between them.
  std::vector<Ir> pieces;
  Ir open;
  Ir close;
  // How many of the pieces are break opportunities.
  std::size_t breaks = 0;
};

// The group's content as a list. A run of white space right after a comma becomes a break
// opportunity (a soft line for a declared key-value list, which then prints flat without the
// space; a line otherwise); with `declared`, words are also split after each of their commas.
// None when the list cannot be laid out without changing its meaning: a comment, a blank line,
// or a nested construct that must break.
std::optional<ListParts> split_list_argument(const tree::SyntaxNode& node, syntax::SyntaxKind open,
                                             syntax::SyntaxKind close, const FormatContext& context,
                                             bool declared);

// The same over a run of elements that opens with the `open` token and closes with the `close`
// token (a bracket list the parser left as loose tokens).
std::optional<ListParts> split_list_elements(std::span<const tree::SyntaxElement> children,
                                             syntax::SyntaxKind open, syntax::SyntaxKind close,
                                             const FormatContext& context, bool declared);

// The list laid out: on one line when it fits, else one item a line, indented, with the closing
// delimiter on a line of its own. The blank at either edge is dropped when the source broke the
// line there (`break_after_open`, `break_before_close`), and always in a `declared` key-value
// list that may break.
Ir list_layout(ListParts parts, bool break_after_open, bool break_before_close, bool declared);

// The node's direct children without the tokens of the two delimiter kinds.
std::vector<tree::SyntaxElement> children_without_delimiters(const tree::SyntaxNode& node,
                                                             syntax::SyntaxKind open,
                                                             syntax::SyntaxKind close);

} // namespace quorvel::formatter::core

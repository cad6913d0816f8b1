#pragma once

// The one entry through which every syntax node becomes layout.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <vector>

namespace quorvel::formatter::core {

// The layout of a node (never a token). Decides, from the node's kind, its place and the
// context, whether the node is copied as written (format-off regions, guarded code, constructs
// the context asks to copy, nesting past `kMaxLayoutDepth`), laid out as a documentation comment
// block, as expl3 code, reduced to what a range request touches, given to its kind's handler,
// or given the default block layout of its children.
Ir format_node(const tree::SyntaxNode& node, const FormatContext& context);

// Whether `format_node(group, context)` for a GROUP node takes the expl3 group layout
// (`expl3_group`) with no rule of place before it: a caller that has taken the group apart
// already can then finish the layout from its parts instead of laying the group out again.
bool takes_expl3_group_layout(const tree::SyntaxNode& group, const FormatContext& context);

// Keeps `layout`, made by the caller, as what `format_node(node, context)` gives, when the
// context keeps layouts.
void remember_layout(const tree::SyntaxNode& node, const FormatContext& context, const Ir& layout);

// The rules by kind, tried after the rules of place: the handler's layout, or nothing when the
// node gets the default layout.
std::optional<Ir> route_by_kind(const tree::SyntaxNode& node, const FormatContext& context);

// The document's top-level sequence: leading spaces dropped, runs of blank lines collapsed to
// one, indentation after a line break dropped.
Ir format_root(const tree::SyntaxNode& root, const FormatContext& context);

// A range request: only the top-level elements that the target touches, or, inside the
// document body, only the body elements it touches.
Ir format_range_root(const tree::SyntaxNode& root, const FormatContext& context);

// Inline math: its delimiters and loose tokens as written, its body by the math layout.
Ir format_inline_math(const tree::SyntaxNode& inline_math, const FormatContext& context);

// The default layout: the block flow over the node's children, concatenated.
Ir default_layout(const tree::SyntaxNode& node, const FormatContext& context);

// The node copied as written.
Ir copy_as_written(const tree::SyntaxNode& node);

} // namespace quorvel::formatter::core

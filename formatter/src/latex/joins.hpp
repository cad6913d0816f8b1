#pragma once

// Joins of laid-out pieces for the node handlers: runs of inline material, and the segments of
// a list item with their lines kept. (The joins of ready layouts and of strings are the layout
// engine's `Ir::join` and `Ir::join_strings`; that of comments is `join_comments`.)

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <span>
#include <vector>

namespace quorvel::formatter::core {

// Each run laid out by the inline flow as prose; empty layouts are skipped, so they get no
// separator.
Ir join_inline(Ir separator, std::span<const std::span<const tree::SyntaxElement>> runs,
               const FormatContext& context);

// Each segment with the prose arguments of its commands opened, laid out as a preserved
// paragraph and trimmed of line breaks at both ends; empty results are skipped.
Ir join_mapped(Ir separator, std::span<const std::vector<tree::SyntaxElement>> segments,
               const FormatContext& context);

} // namespace quorvel::formatter::core

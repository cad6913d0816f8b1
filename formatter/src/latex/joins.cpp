/*
 * Lays out several runs or segments one at a time and joins the results with a separator, which
 * goes only between layouts that are not empty. Plain runs go through the inline flow as prose;
 * list item segments are laid out as preserved paragraphs and then lose their outer line breaks.
 */
#include "latex/joins.hpp"

#include "latex/block_flow.hpp"
#include "latex/edge_trim.hpp"
#include "latex/inline_flow.hpp"
#include "latex/prose_arguments.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

Ir join_inline(Ir separator, std::span<const std::span<const SyntaxElement>> runs,
               const FormatContext& context) {
  std::vector<Ir> pieces;
  pieces.reserve(runs.size());
  for (const std::span<const SyntaxElement> run : runs)
    pieces.push_back(inline_flow(run, context, InlineFlowKind::Prose).layout);
  return Ir::join_nonempty(std::move(separator), std::move(pieces));
}

Ir join_mapped(Ir separator, std::span<const std::vector<SyntaxElement>> segments,
               const FormatContext& context) {
  std::vector<Ir> pieces;
  pieces.reserve(segments.size());
  for (const std::vector<SyntaxElement>& segment : segments) {
    std::vector<SyntaxElement> elements = open_prose_arguments(segment, context, false);
    Ir layout = Ir::concat(paragraph_preserve(std::move(elements), context));
    // Trimmed before the join, so that breaks at a segment's edges do not add to the separator.
    layout = trim_leading_breaks(layout).layout;
    pieces.push_back(trim_trailing_breaks(layout).layout);
  }
  return Ir::join_nonempty(std::move(separator), std::move(pieces));
}

} // namespace quorvel::formatter::core

#pragma once

// The layouts of paragraphs: prose by the inline flow, and documentation prose of documented
// sources reflowed behind "% " when a trial shows that it can be.

#include "latex/context.hpp"
#include "latex/inline_flow.hpp"
#include "tree/cursor.hpp"

namespace quorvel::formatter::core {

// `Lines` for a paragraph of an environment whose signature has `statementBody` (a TikZ
// picture, a plot), `Prose` otherwise.
InlineFlowKind statement_body_kind(const tree::SyntaxNode& paragraph, const FormatContext& context);

// The paragraph's layout with the line breaks of the white space at its start and its end (a
// paragraph that begins right after `\begin{...}` holds the line break after it): the flows
// drop white space at their edges, but the paragraph must not be glued to its neighbours.
Ir with_edge_breaks(const tree::SyntaxNode& paragraph, Ir layout);

} // namespace quorvel::formatter::core

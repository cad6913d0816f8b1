#pragma once

// The option list written right after `\begin{name}` (`\begin{scope}[xshift=1cm]`,
// `\begin{figure}[htbp]`) that the parser leaves in the body as loose bracket tokens, because no
// brace group follows it: kept on the `\begin` line.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <span>
#include <vector>

namespace quorvel::formatter::core {

struct BeginOptions {
  // The list, with a comment that directly follows its closing bracket.
  Ir layout;
  // What the layout covers in the body, with the white space after it: the body's flows leave
  // these elements out (`FormatContext::skip_options`).
  tree::TextRange covered;
};

// The options written directly after the environment's `\begin{name}` (its BEGIN node holds
// nothing after the name) at the start of the first body paragraph or of its first statement:
// a bracket group that the parser left in the body because no brace group follows it
// (`\begin{figure}[htbp]`, `\begin{itemize}[noitemsep]`). Where the environment's signature has
// a statement body and declares an optional key-value argument first, the list is laid out as
// that argument; a list with comments, or under the preserve wrap mode, keeps its lines as
// written, and under preserve the list must end its line. Any other environment's group stays
// on the `\begin` line as written, when it holds no line break and no comment. None in
// documented sources.
std::optional<BeginOptions> begin_options(const tree::SyntaxNode& environment,
                                          std::span<const tree::SyntaxElement> body,
                                          const FormatContext& context);

// Takes out of `elements` those that the options on the `\begin` line cover
// (`FormatContext::skip_options`): every layout of the body's first paragraph leaves them out.
void erase_begin_options(std::vector<tree::SyntaxElement>& elements, const FormatContext& context);

} // namespace quorvel::formatter::core

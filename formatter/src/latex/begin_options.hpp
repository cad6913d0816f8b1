#pragma once

// The option list of a statement-bodied environment (`\begin{scope}[xshift=1cm]`) that the
// parser leaves in the body as loose bracket tokens, because no brace group follows it: laid
// out as the environment's key-value argument on the `\begin` line.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <span>

namespace quorvel::formatter::core {

struct BeginOptions {
  // The list, with a comment that directly follows its closing bracket.
  Ir layout;
  // What the layout covers in the body, with the white space after it: the body's flows leave
  // these elements out (`FormatContext::skip_options`).
  tree::TextRange covered;
};

// The options written directly after the environment's `\begin{name}` (its BEGIN node holds
// nothing after the name) at the start of the first body paragraph or of its first statement,
// when the environment's signature has a statement body and declares an optional key-value
// argument first. A list with comments, or under the preserve wrap mode, keeps its lines as
// written; under preserve the list must end its line. None in documented sources.
std::optional<BeginOptions> begin_options(const tree::SyntaxNode& environment,
                                          std::span<const tree::SyntaxElement> body,
                                          const FormatContext& context);

} // namespace quorvel::formatter::core

#pragma once

// Display math: `\[ ... \]`, `$$ ... $$` and the bodies of math environments without
// alignment, laid out by the math-wrap mode: the author's lines kept (`preserve`), joined onto
// one line (`single-line`), or spaced by math class and broken before the relations of the
// outermost level when the line is too long (`break`).

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <span>

namespace quorvel::formatter::core {

// In a documented source, outside the documentation that a comment block lays out, math,
// lists and tables keep their lines: docstrip copies code lines as they stand, and a line
// break added on a documentation line would leave its margin behind.
inline bool keeps_code_as_written(const FormatContext& context) {
  return context.dtx && !context.margins_absorbed;
}

// The node stands inside the `\begin` or `\end` of an environment (only broken input puts a
// construct there): a line break added there would change how the name is read.
bool inside_environment_delimiter(const tree::SyntaxNode& node);

// The content of a display; a leading `\label` stands on the first line of its own.
std::optional<Ir> display_math_body(std::span<const tree::SyntaxElement> elements,
                                    const FormatContext& context);

} // namespace quorvel::formatter::core

#pragma once

// The body of an environment between its `\begin` and `\end` lines, which the environment,
// list and alignment layouts share.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>

namespace quorvel::formatter::core {

// The body elements laid out. The first `moved_count` of them stood on the `\begin` line after
// its arguments: text among them joins the first paragraph. A `begin_comment` already placed at
// the end of the `\begin` line is left out; `picture_coordinates` (on the `\begin` line of a
// `picture`) are left out of the first paragraph.
Ir format_environment_body(std::span<const tree::SyntaxElement> elements, std::size_t moved_count,
                           const std::optional<tree::SyntaxToken>& begin_comment,
                           const std::optional<tree::SyntaxToken>& picture_coordinates,
                           const FormatContext& context);

} // namespace quorvel::formatter::core

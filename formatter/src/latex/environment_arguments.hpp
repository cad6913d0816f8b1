#pragma once

// The split of an environment into its `\begin` line (with the arguments that its signature
// declares), its body elements and its `\end` line, which every environment layout starts from.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

struct EnvironmentParts {
  // What follows the `\begin` line: the elements moved from the end of the BEGIN node first,
  // then the environment's children between its BEGIN and END.
  std::vector<tree::SyntaxElement> body;
  // The children before the BEGIN node.
  Ir prefix;
  Ir begin;
  Ir end;
  // A comment put at the end of the `\begin` line; it stays among the body elements, whose
  // layout leaves it out.
  std::optional<tree::SyntaxToken> begin_comment;
  // How many leading body elements came from the BEGIN node.
  std::size_t moved_count = 0;
  // The size and offset of a `picture`, kept on its `\begin` line.
  std::optional<tree::SyntaxToken> picture_coordinates;
};

EnvironmentParts format_arguments(const tree::SyntaxNode& environment,
                                  const FormatContext& context);

// The first comment among the elements, before any line break and anything but spaces.
std::optional<tree::SyntaxToken> leading_comment(std::span<const tree::SyntaxElement> elements);

// One or two coordinate groups, "(w,h)" then "(x,y)", and nothing else.
bool is_picture_coordinates(std::string_view text);

// The comment right after a picture's coordinates on their line (after blanks, if any): it stays
// with them on the `\begin` line, where a `%` ends the line without a space.
std::optional<tree::SyntaxToken> comment_after_coordinates(const tree::SyntaxNode& paragraph,
                                                           const tree::SyntaxToken& coordinates);

} // namespace quorvel::formatter::core

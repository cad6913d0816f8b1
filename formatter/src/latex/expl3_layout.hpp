#pragma once

// The layouts of expl3 code that the dispatcher and the statement layout hand over: a
// paragraph that lies partly in expl3 regions, a brace or bracket group, a conditional call
// with its branch groups, and the small tests on nodes of expl3 code.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <utility>

namespace quorvel::formatter::core {

// A group of expl3 code taken apart: its opening line (the opening delimiter, and a comment
// moved up onto it), its body and its closing delimiter; or, for an empty group, the finished
// layout.
struct Expl3Delimited {
  bool split = false;
  Ir whole;     // when not split
  Ir open_line; // when split
  Ir body;
  Ir close;
  // A space inside each delimiter when the group stays on one line.
  bool padded = false;
  // The group holds a comment, margin or guard, or a comment moved onto its opening line.
  bool must_break = false;
};

Expl3Delimited expl3_delimited(const tree::SyntaxNode& node, syntax::SyntaxKind open,
                               syntax::SyntaxKind close, const FormatContext& context);

// The group as a block of code: `{ body }` on one line when it fits, else the body indented on
// the lines between the delimiters.
Ir expl3_group_layout(const tree::SyntaxNode& node, syntax::SyntaxKind open,
                      syntax::SyntaxKind close, const FormatContext& context);
// The same from the group's parts, for a caller that has taken it apart already.
Ir expl3_group_layout(Expl3Delimited parts);

// The call with its last `branches` argument groups on indented lines of their own; none when
// the call has fewer groups or something other than groups, white space and comments follows
// its first branch.
std::optional<Ir> expl3_branch_layout(const tree::SyntaxNode& command, const FormatContext& context,
                                      std::size_t branches);

// The branch layout of the command at `index`, when it is a COMMAND whose name has branch
// letters and that has one.
std::optional<std::pair<Ir, std::size_t>>
expl3_command_at(std::span<const tree::SyntaxElement> elements, std::size_t index,
                 const FormatContext& context);

// The group holds an empty line and stands inside brackets that the parser did not take as an
// optional argument (their opening bracket is a token before it among its siblings): the empty
// line keeps it from doing so. The layout of expl3 code takes an empty line at a group's edge
// away, after which the next formatting would read the brackets as an argument and lay them out
// otherwise; such a group keeps its text.
bool expl3_group_keeps_text(const tree::SyntaxNode& group);

// The group is the name of an environment written right after `\begin`: `{`, one word, `}`. The
// lexer reads a verbatim environment's body as such only after `\begin{name}` written so (and
// makes the name one word), so such a group is kept as written and on the line of `\begin`:
// padded, or with a space or line break before it, the next reading would take the body for
// code.
bool expl3_environment_name(const tree::SyntaxNode& group);
// Some token under the node is a COMMENT, DOC_MARGIN or GUARD.
bool expl3_has_comment(const tree::SyntaxNode& node, const FormatContext& context);
// The node is a COMMAND whose name holds an underscore or a colon.
bool expl3_is_command(const std::optional<tree::SyntaxNode>& node);
// The number of COMMAND child nodes.
std::size_t expl3_count(const tree::SyntaxNode& node);
// The node's parent is a COMMAND with a GROUP or OPTIONAL child that starts before the node.
bool expl3_prev_sibling(const tree::SyntaxNode& node);

} // namespace quorvel::formatter::core

#pragma once

// Whether a source line holds a command whose verbatim argument any character may delimit (as
// with `\verb`) and that the lexer found no argument for before the line ends. TeX stops at the
// end of such a line with an error; the layouts must keep its line break where it is, since a
// line joined onto it could give the command its delimiter.

#include "latex/context.hpp"
#include "latex/tree_access.hpp"
#include "tree/green.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

// A command whose verbatim argument any character may delimit. The lexer reads `\verb` so
// whatever the document defines it to be.
bool takes_delimited_verbatim(const tree::GreenNode& node, const FormatContext& context);

// A verbatim argument: a token of verbatim text that is not a whole `\verb` with its argument,
// a command of its own, which starts with a backslash and a letter. A backslash before another
// character is the argument of `\MakeShortVerb` (`\MakeShortVerb \\` makes the backslash a short
// verbatim character).
inline bool is_verbatim_argument(SyntaxKind kind, std::string_view text) {
  if (kind != SyntaxKind::VERB) return false;
  if (text.size() < 2 || text[0] != '\\') return true;
  const auto c = static_cast<unsigned char>(text[1]);
  return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c >= 0x80);
}

// Whether the verbatim argument at `next`, after the blank at `blank` (see
// `verbatim_argument_at`), must stay on its command's line: it is not a brace group, or the
// command takes an argument that any character may delimit, which the lexer looks for there
// (`\url`'s brace group it finds on the next line too, but only where the brace starts that
// line). A brace group of a command whose argument only braces delimit is found after line
// breaks and the next line's indentation, so the blank before it is a space like any other. True
// when the command is not found among the elements before the blank.
bool verbatim_argument_on_command_line(std::span<const tree::SyntaxElement> elements,
                                       std::size_t blank, std::size_t next,
                                       const FormatContext& context);

// The command node holds its verbatim argument.
bool holds_verbatim_argument(const tree::GreenNode& command);

// One of the node's own children (not those below them) is a command that takes such an argument
// and has none: its line ends in the node.
bool holds_open_verbatim_child(const tree::GreenNode& node, const FormatContext& context);

// The node, or one below it, is a command whose verbatim argument any character may delimit (as
// with `\verb`), written without that argument: the lexer found no delimiter on its line.
bool holds_open_verbatim(const tree::GreenNode& node, const FormatContext& context);

// Such a command without its argument anywhere below the node.
bool holds_open_verbatim_command(const tree::SyntaxNode& node, const FormatContext& context);

// Such a line among the node's lines, read in document order from the green tree, where a
// construct (a group, an argument, a formula) that starts on the line after the command goes on
// past the line's end, or the node ends: a command that takes such an argument waits for it, the
// next verbatim argument closes it (unless another such command comes first), and a line break
// inside a node entered while one waits finds such a line. A line that ends outside such a
// construct keeps its line break in every layout, and the next line starts afresh. The environments
// below the node are left out: their bodies are paragraphs of their own, which their layouts look
// at one by one.
bool holds_open_verbatim_line(const tree::SyntaxNode& node, const FormatContext& context);

// The node's last line ends with a line break before its closing delimiter, and such a command
// on that line (at any depth) waits for its argument: the layouts trim the white space at a
// group's end, which would join the delimiter onto the command's line (`\url[ c` NL `}` read as
// `\url[ c}`).
bool ends_with_open_verbatim_line(const tree::SyntaxNode& node, const FormatContext& context);

// One of the command's group arguments ends so: the flows leave it closed, laid out (and so
// copied) as a group of its own.
bool argument_ends_with_open_verbatim_line(const tree::SyntaxNode& command,
                                           const FormatContext& context);

// The starts of the commands below `root` (itself included) that take such an argument, in
// document order: what `FormatContext::delimited_verbatim_commands` holds.
std::vector<tree::TextSize> delimited_verbatim_commands(const tree::SyntaxNode& root,
                                                        const FormatContext& context);

} // namespace quorvel::formatter::core

#pragma once

// Structural tests on a node and tests on a command's declared signature that the dispatcher
// routes by.

#include "latex/context.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <span>

namespace quorvel::formatter::core {

// A direct token child is a VERBATIM_BODY.
bool has_verbatim_body(const tree::SyntaxNode& node);

// The element at `next` is the verbatim argument of a command, and the white space before it
// starts at `blank`: a VERB token apart from its command (a `\verb` token holds its command
// itself), right after the command or its last bracket or brace. Whether a line break may come
// between them is `verbatim_argument_on_command_line`'s to say.
bool verbatim_argument_at(std::span<const tree::SyntaxElement> elements, std::size_t blank,
                          std::size_t next);

// An empty line somewhere in the node (two line ends with only blanks between them): a paragraph
// break, which TeX does not allow in math, and which keeps the parser from reading brackets
// around it as an optional argument.
bool holds_empty_line(const tree::SyntaxNode& node);

// A direct token child is a NEWLINE.
bool has_newline_child(const tree::SyntaxNode& node);

// A direct token child ends a source line: a NEWLINE, or a control symbol that holds the line
// break after its backslash (`\` at the end of a line is one token with its line break).
bool has_line_break_child(const tree::SyntaxNode& node);

// Inline math that is a version-control keyword (`$Id: file.dtx 1.2 2021-03-21 ... $`,
// `$Date$`): packages read it with macros whose arguments the dollars and spaces delimit
// (`\GetIdInfo$Id: ...$`), so it is no math and its spacing is part of its meaning.
bool is_version_keyword(const tree::SyntaxNode& inline_math);

// A direct token child is an AMPERSAND, or a direct PARAGRAPH child has one.
bool has_ampersand(const tree::SyntaxNode& environment);

// The signature of a command through the context's declarations, the built-in signatures and
// the table of known names; none for a command without a name or without a signature.
const semantic::CommandSignature* command_signature(const tree::SyntaxNode& command,
                                                    const FormatContext& context);
// The same for a command node read from the green tree.
const semantic::CommandSignature* command_signature(const tree::GreenNode& command,
                                                    const FormatContext& context);

// The signature of the environment that a BEGIN or ENVIRONMENT node opens, through the
// context's declarations (`SignatureDb::environment_of`).
const semantic::EnvironmentSignature* environment_signature(const tree::SyntaxNode& node,
                                                            const FormatContext& context);

// The command's signature has an argument in the math domain.
bool has_math_argument(const tree::SyntaxNode& command, const FormatContext& context);
bool has_math_argument(const semantic::CommandSignature& signature);

// The command's signature has an argument whose content is not opaque.
bool has_structured_argument(const tree::SyntaxNode& command, const FormatContext& context);
bool has_structured_argument(const semantic::CommandSignature& signature);

// The command's signature is declared inline.
bool is_inline_command(const tree::SyntaxNode& command, const FormatContext& context);

// The command is declared inline, or it is one of the commands that set words of running text
// (`\texttt`, `\LaTeX`, `\url`, `\SI`, ...): a line of such commands belongs to a sentence, and
// the flows do not keep it as a line of commands.
bool is_text_command(const tree::SyntaxNode& command, const FormatContext& context);

// The environment is written inside running text: a word touches its `\begin` or its `\end`,
// or its paragraph holds more than it (`Some text \begin{small}b\end{small} more`), and its body
// follows `\begin{name}` (and its arguments) and precedes `\end{name}` with no white space
// between them. Set on lines of their own, the body would gain a space at either end.
bool is_inline_environment(const tree::SyntaxNode& environment);

// The node lies inside a definition command (its parameter text or its body) or inside a TikZ
// path statement. There `$` is often no math delimiter (a parameter's delimiter, an RCS keyword,
// TikZ's `($(a)!0.5!(b-|c)$)`), and the math layout's spacing would change what TeX reads.
bool in_definition_or_statement(const tree::SyntaxNode& node, const FormatContext& context);

} // namespace quorvel::formatter::core

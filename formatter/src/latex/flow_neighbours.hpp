#pragma once

// The questions the inline flow asks about an element and its neighbours in the run it lays
// out: command signatures (sectioning, block, citation style), the lines before and after a
// line break, labels next to sectioning commands, docstrip guard lines and documentation
// margins around a block.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel::formatter::core {

using ElementSpan = std::span<const tree::SyntaxElement>;

// The command's signature has a sectioning level, it has an argument (its title), and it is called
// rather than read as a token by the command before it (`is_token_argument`); so for
// `is_block_command`.
bool is_sectioning_command(const tree::SyntaxNode& command, const FormatContext& context);

// The command's signature is declared `block`, and it has an argument node when the signature
// has a required argument.
bool is_block_command(const tree::SyntaxNode& command, const FormatContext& context);

// The citation style of a command declared `inline` with a token-list argument; none
// otherwise.
std::optional<semantic::CitationStyle> citation_style(const tree::SyntaxNode& command,
                                                      const FormatContext& context);

// The element is a COMMAND node of that name.
bool is_command_named(const tree::SyntaxElement& element, std::string_view name);

// The element at `index` is the star of a command's starred form (`\newcommand*`,
// `\vspace*`): a `*` word right after a command, no white space between them.
bool is_command_star(ElementSpan elements, std::size_t index);

// From `start` to the next NEWLINE or COMMENT token (or the end), only white space (and, in a
// documented source, margins) and at least one command, none of them declared `inline`, with the
// stars of their starred forms: the line holds only commands that stand as blocks. Where a command
// leaves a reader of tokens waiting for what follows (`leaves_reader_waiting`), the line goes on
// after the line break; it must not end so.
bool command_line_follows(ElementSpan elements, std::size_t start, const FormatContext& context);

// The node's parent is a paragraph of the document itself, between whose paragraphs a blank line
// may go: no group, argument, conditional or math holds it.
bool in_vertical_paragraph(const tree::SyntaxNode& node);

// The nearest element before `index`, past white space, labels and (in a documented source,
// except at the first element) margins, is a sectioning command in a paragraph of the document
// itself (`in_vertical_paragraph`).
bool label_follows_sectioning(ElementSpan elements, std::size_t index,
                              const FormatContext& context);

// The first element after `index` that is not white space (nor, with `dtx`, a margin) is a
// `\label` command.
bool next_is_label(ElementSpan elements, std::size_t index, bool dtx);

// The docstrip guard at `index` with the rest of its line, laid out as block elements, when
// that line holds no line break inside an element and its layout does not break; `index` is
// moved to the element that ends the line (or the end of the list).
std::optional<Ir> guard_line(ElementSpan elements, std::size_t& index,
                             const FormatContext& context);

// The documentation margin before the node on its line (and one space run after it) as the
// lead-in of a block that stands on a margin line; none when the node does not follow a
// margin directly.
std::optional<Ir> take_inline_space(const tree::SyntaxNode& node);

// Every line break inside the node is directly followed by a margin or guard, and there is at
// least one.
bool lines_have_margins(const tree::SyntaxNode& node);

} // namespace quorvel::formatter::core

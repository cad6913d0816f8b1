#pragma once

// Tests on the documentation margins (DOC_MARGIN) and docstrip guards (GUARD) of documented
// sources, and on comments, that the dispatcher and the block flows ask before laying a node out.
// Where a test takes the flags `margins_absorbed` and `dtx`, it answers false unless the document
// is a documented source and no enclosing comment block writes the margins.

#include "latex/context.hpp"
#include "tree/cursor.hpp"

#include <string_view>

namespace quorvel::formatter::core {

// The environment's BEGIN is followed by a line break (or by nothing), and walking back from
// the token before it over WHITESPACE, the first other token is a DOC_MARGIN or GUARD.
bool begin_line_alone(const tree::SyntaxNode& environment);

// An ENVIRONMENT named exactly "macrocode" or "macrocode*".
bool is_macrocode(const tree::SyntaxNode& node);

// A macrocode environment whose `\begin` stands alone on a margin line.
bool is_macrocode_block(const tree::SyntaxNode& node);

// Walking back from the token before the node, a DOC_MARGIN or GUARD comes before any NEWLINE:
// the node stands on a margin (or guard) line.
bool line_starts_with_margin(const tree::SyntaxNode& node, bool margins_absorbed, bool dtx);

// Some token under the node is a DOC_MARGIN or GUARD.
bool holds_margin_or_guard(const tree::SyntaxNode& node, bool margins_absorbed, bool dtx);

// A COMMENT whose previous token is WHITESPACE and the one before that a NEWLINE (or a control
// symbol that holds the line break after its backslash): a comment on a line of its own after
// indentation.
bool is_indented_comment(const tree::SyntaxToken& token);

// Some token under the node is an indented comment.
bool holds_indented_comment(const tree::SyntaxNode& node);

// A COMMENT or GUARD that begins its line, after nothing or only WHITESPACE. In a documented
// source docstrip reads such a line by its first characters, so a layout must neither indent it
// nor change its indentation.
bool is_line_start_comment(const tree::SyntaxToken& token);

// Some token under the node begins its line as a comment or guard (`is_line_start_comment`).
bool holds_line_start_comment(const tree::SyntaxNode& node);

// The text has a non-empty line, and every non-empty line (split at line feeds and at carriage
// returns, a CRLF pair being one line end) begins with "%<".
bool is_guard_text(std::string_view text);

// `is_guard_text` of the paragraph's text, answered without building the text when its first
// line cannot be a guard line.
bool is_guard_paragraph(const tree::SyntaxNode& paragraph);

// The paragraph's first direct token other than WHITESPACE and NEWLINE is a DOC_MARGIN; failing
// that, the token before the paragraph, skipping WHITESPACE, is one.
bool is_doc_paragraph(const tree::SyntaxNode& paragraph);

// A documentation environment that the dispatcher lays out as a "% "-prefixed comment block:
// on a margin line, all of its lines margin lines, no comment, guard or verbatim material
// inside, its `\begin` on one line, nothing but spaces after it on its last line, and not a
// macrocode environment. Every line break inside must be a NEWLINE token followed by a margin,
// since the block re-creates exactly those margins.
bool is_doc_block_env(const tree::SyntaxNode& node, bool margins_absorbed, bool dtx);
inline bool is_doc_block_env_owned(bool dtx, const tree::SyntaxNode& node) {
  return is_doc_block_env(node, false, dtx);
}

// A DOC_MARGIN (outside a comment block) whose next sibling, after WHITESPACE, is a
// documentation environment laid out as a comment block, or a PARAGRAPH that starts with one:
// that block writes the margin itself.
bool margin_absorbed_by_next(const tree::SyntaxToken& token, bool margins_absorbed, bool dtx);

// A token whose next sibling, after WHITESPACE, is a documentation paragraph that the
// documentation-prose reflow will lay out with margins of its own.
bool margin_before_reflowed_paragraph(const tree::SyntaxToken& token, const FormatContext& context);

// The tests above for a node laid out under `context` (its `margins_absorbed` and `dtx` flags),
// answered from the context's index of the documented source when it has one.
bool line_starts_with_margin(const tree::SyntaxNode& node, const FormatContext& context);
bool holds_margin_or_guard(const tree::SyntaxNode& node, const FormatContext& context);
// Some token under the node is a GUARD (read from the document's index, or from the green tree;
// no flags).
bool holds_guard(const tree::SyntaxNode& node, const FormatContext& context);
// `holds_indented_comment` (no flags).
bool holds_indented_comment(const tree::SyntaxNode& node, const FormatContext& context);
// The node or one of its ancestors is a macrocode environment (no flags).
bool inside_macrocode(const tree::SyntaxNode& node, const FormatContext& context);
// `is_doc_block_env` with the given `margins_absorbed` and the context's `dtx`, its answers
// kept per node.
bool is_doc_block_env(const tree::SyntaxNode& node, bool margins_absorbed,
                      const FormatContext& context);

// Whether a flow drops the DOC_MARGIN `token` because the node after it writes the margin
// itself: `margin_absorbed_by_next`, as long as that node will really be laid out as a comment
// block here (not copied as written because it lies in a format-off region or past the depth
// limit, which would lose the margin).
bool margin_dropped_for_block(const tree::SyntaxToken& token, const FormatContext& context);

} // namespace quorvel::formatter::core

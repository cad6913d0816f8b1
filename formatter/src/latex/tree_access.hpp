#pragma once

// Small accessors over the syntax tree that the dispatcher and the flows share.

#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

using syntax::SyntaxKind;
using tree::SyntaxElement;
using tree::SyntaxNode;
using tree::SyntaxToken;
using tree::TextRange;

inline SyntaxKind kind_of(const SyntaxNode& node) {
  return syntax::kind_of_node(node);
}
inline SyntaxKind kind_of(const SyntaxToken& token) {
  return syntax::kind_of_token(token);
}
inline SyntaxKind kind_of(const SyntaxElement& element) {
  return syntax::kind_of(element);
}

inline bool is_token_of(const SyntaxElement& element, SyntaxKind kind) {
  return element.is_token() && kind_of(element) == kind;
}
inline bool is_node_of(const SyntaxElement& element, SyntaxKind kind) {
  return element.is_node() && kind_of(element) == kind;
}
inline bool is_trivia_run_kind(SyntaxKind kind) {
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE;
}

// A backslash alone, the lexer's token for one that ends a line before an empty line: its line
// break is the first of the blank line after it, and it must stay at the end of its line.
inline bool is_lone_backslash(const SyntaxToken& token) {
  return kind_of(token) == SyntaxKind::CONTROL_SYMBOL && token.text() == "\\";
}

// Whether a token's text ends a source line somewhere: a line feed, or a carriage return, which
// ends a line on its own too (old Mac line ends), as the lexer and the line index read it.
inline bool holds_line_break(std::string_view text) {
  return text.find_first_of("\n\r") != std::string_view::npos;
}

// A control symbol that holds the line break after its backslash: it ends its source line,
// and the line break must stay right after it.
inline bool ends_with_escaped_line_break(const SyntaxElement& element) {
  return is_token_of(element, SyntaxKind::CONTROL_SYMBOL) &&
         holds_line_break(element.token().text());
}

// A backslash that ends its line: alone before an empty line, or with its line break.
inline bool ends_line_with_backslash(const SyntaxElement& element) {
  return element.is_token() &&
         (is_lone_backslash(element.token()) || ends_with_escaped_line_break(element));
}

// Whether the white space at the start of the elements (at their end with `from_end`) holds an
// empty line: two line breaks with only blanks between them. At a group's edge such a line ends
// a paragraph inside the group, so the layouts keep it.
inline bool edge_holds_empty_line(std::span<const SyntaxElement> elements, bool from_end) {
  std::size_t newlines = 0;
  const std::size_t n = elements.size();
  for (std::size_t k = 0; k < n; ++k) {
    const SyntaxElement& e = elements[from_end ? n - 1 - k : k];
    if (!e.is_token() || !is_trivia_run_kind(kind_of(e))) break;
    if (kind_of(e) == SyntaxKind::NEWLINE) ++newlines;
  }
  return newlines >= 2;
}

// Whether the last of the elements that is not white space is a lone backslash: the contents
// end with the backslash before an empty line.
inline bool ends_with_lone_backslash(std::span<const SyntaxElement> elements) {
  for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
    if (e->is_token() && is_trivia_run_kind(kind_of(*e))) continue;
    return e->is_token() && is_lone_backslash(e->token());
  }
  return false;
}

// Where the text's first line break is, npos without one: its first line feed, or the carriage
// return right before it (a CRLF line end is one line break, which the printer writes in the
// output's line ending; a carriage return kept before it would be measured as one more column),
// or else its first lone carriage return.
inline std::size_t first_line_end(std::string_view text) {
  const std::size_t feed = text.find('\n');
  if (feed == std::string_view::npos) return text.find('\r');
  return feed > 0 && text[feed - 1] == '\r' ? feed - 1 : feed;
}

// The node's half-open text range.
inline TextRange node_range(const SyntaxNode& node) {
  return node.text_range();
}

// The node's text: the concatenation of every token below it, exactly as in the source.
inline std::string node_text(const SyntaxNode& node) {
  return node.text();
}

// The node's children, nodes and tokens, in order.
std::vector<SyntaxElement> node_children(const SyntaxNode& node);

// A preorder walk over the node and everything below it, nodes and tokens.
inline SyntaxNode::PreorderWithTokens node_walk(const SyntaxNode& node) {
  return node.preorder_with_tokens();
}

// The number of trailing conditional-branch letters (T, F) of an expl3 function name; none when
// it has none.
std::optional<std::size_t> expl3_branch_count(std::string_view name);

// The environment's name as written between the braces of its `\begin`.
std::optional<std::string> environment_name(const SyntaxNode& environment);

// From the end of the environment's BEGIN child to the start of its END child (or to the
// environment's end without one); none without a BEGIN child or for an empty body.
std::optional<TextRange> env_body_range(const SyntaxNode& environment);

// Appends each child of `parent` that overlaps the target (starts before its end and ends after
// its start), in order; a child that only touches the target is left out.
void children_in_range(std::vector<SyntaxElement>& out, const SyntaxNode& parent, TextRange target);

// The token before the node's first token in the whole tree; none at the start of the text
// (or for a node without tokens, which the parser never builds).
std::optional<SyntaxToken> token_before(const SyntaxNode& node);

} // namespace quorvel::formatter::core

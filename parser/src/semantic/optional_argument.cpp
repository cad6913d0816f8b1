#include "semantic/optional_argument.hpp"

#include "syntax/latex/nodes.hpp"

namespace quorvel::semantic {

namespace {

using syntax::SyntaxKind;

// The first token after the node, in document order, that is not a space, a comment or the one
// line break TeX passes over before an optional argument; nothing at a blank line or the end.
// It may stand in another node: after `\begin{theorem}` the text that follows opens a
// paragraph, whose first token is the `[`.
std::optional<tree::SyntaxToken> next_significant(const tree::SyntaxNode& node) {
  const std::optional<tree::SyntaxToken> last = node.last_token();
  if (!last) return std::nullopt;
  int line_breaks = 0;
  for (auto next = last->next_token(); next; next = next->next_token()) {
    switch (syntax::kind_of_token(*next)) {
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::COMMENT:
    case SyntaxKind::DOC_MARGIN:
      continue;
    case SyntaxKind::NEWLINE:
      if (++line_breaks > 1) return std::nullopt;
      continue;
    default:
      return next;
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<std::vector<tree::SyntaxElement>> optional_argument(const tree::SyntaxNode& node) {
  std::vector<tree::SyntaxElement> out;
  if (const std::optional<tree::SyntaxNode> optional = syntax::first_optional(node)) {
    for (const tree::SyntaxElement& child : optional->children_with_tokens())
      out.push_back(child);
    return out;
  }
  const std::optional<tree::SyntaxToken> open = next_significant(node);
  if (!open || syntax::kind_of_token(*open) != SyntaxKind::L_BRACKET) return std::nullopt;
  std::optional<tree::SyntaxElement> at = tree::SyntaxElement(*open);
  // Brace tokens count here: the tail of a verbatim environment's `\begin` line is left as
  // tokens, and a `]` inside its braces does not end the argument.
  int depth = 0;
  for (; at; at = at->next_sibling_or_token()) {
    out.push_back(*at);
    if (!at->is_token()) continue;
    const SyntaxKind kind = syntax::kind_of(*at);
    if (kind == SyntaxKind::L_BRACE) ++depth;
    if (kind == SyntaxKind::R_BRACE && depth > 0) --depth;
    if (kind == SyntaxKind::R_BRACKET && depth == 0) return out;
  }
  return std::nullopt;
}

} // namespace quorvel::semantic

#include "semantic/optional_argument.hpp"

#include "syntax/latex/nodes.hpp"

namespace quorvel::semantic {

namespace {

using syntax::SyntaxKind;

// The first element after the node that is not a space, a comment or the one line break TeX
// passes over before an optional argument; nothing at a blank line or the end of the parent.
std::optional<tree::SyntaxElement> next_significant(const tree::SyntaxNode& node) {
  int line_breaks = 0;
  for (auto next = node.next_sibling_or_token(); next; next = next->next_sibling_or_token()) {
    if (next->is_node()) return next;
    switch (syntax::kind_of(*next)) {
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
  std::optional<tree::SyntaxElement> at = next_significant(node);
  if (!at || !at->is_token() || syntax::kind_of(*at) != SyntaxKind::L_BRACKET) return std::nullopt;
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

#include "directives/skip_target.hpp"

#include "syntax/latex/kind.hpp"

namespace quorvel::directives {

namespace {

using syntax::SyntaxKind;

// Comments, blanks and line breaks are passed over; any other token, and any node, is a target.
bool is_target(const tree::SyntaxElement& element) {
  if (element.is_node()) return true;
  switch (syntax::from_raw(element.raw_kind())) {
  case SyntaxKind::COMMENT:
  case SyntaxKind::WHITESPACE:
  case SyntaxKind::NEWLINE:
    return false;
  default:
    return true;
  }
}

} // namespace

std::optional<tree::TextRange> skip_target(const tree::SyntaxToken& comment) {
  const tree::SyntaxNode& parent = comment.parent();
  if (syntax::from_raw(parent.raw_kind()) == SyntaxKind::DOC_COMMENT) {
    const std::optional<tree::SyntaxNode> documented = parent.parent();
    if (!documented) return std::nullopt;
    return documented->text_range();
  }
  // Climb one ancestor at a time (never recursing on depth), looking at what follows.
  tree::SyntaxElement current(comment);
  while (true) {
    for (std::optional<tree::SyntaxElement> next = current.next_sibling_or_token(); next;
         next = next->next_sibling_or_token()) {
      if (is_target(*next)) return next->text_range();
    }
    std::optional<tree::SyntaxNode> up = current.parent();
    if (!up) return std::nullopt;
    current = tree::SyntaxElement(std::move(*up));
  }
}

} // namespace quorvel::directives

/*
 * Finds the suppression verb an `@comment` entry carries by handing its whole source text to
 * `comment_entry_directive`.
 */
#include "bibtex/directive.hpp"

#include "bib/comment_directive.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <string>

namespace quorvel::bib::formatter {

std::optional<directives::DirectiveVerb> comment_directive(const tree::SyntaxNode& node) {
  // Testing the kind first spares other nodes the cost of building their text.
  if (bib::syntax::kind_of(node) != SyntaxKind::COMMENT_ENTRY) return std::nullopt;
  const std::string text = node.text();
  const std::optional<directives::Directive> directive = comment_entry_directive(text);
  if (!directive || directive->family == directives::DirectiveFamily::Format) return std::nullopt;
  return directive->verb;
}

} // namespace quorvel::bib::formatter

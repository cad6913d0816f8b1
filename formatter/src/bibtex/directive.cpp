#include "bibtex/directive.hpp"

#include "syntax/bibtex/nodes.hpp"
#include "unicode/properties.hpp"

#include <string>

namespace quorvel::bib::formatter {

std::optional<directives::DirectiveVerb> comment_directive(const tree::SyntaxNode& node) {
  if (bib::syntax::kind_of(node) != SyntaxKind::COMMENT_ENTRY) return std::nullopt;
  const std::string text = node.text();
  const std::size_t open = text.find_first_of("{(");
  const std::size_t close = text.find_last_of("})");
  if (open == std::string::npos || close == std::string::npos || close <= open) {
    return std::nullopt;
  }
  const std::string_view body =
      unicode::trim_white_space(std::string_view(text).substr(open + 1, close - open - 1));
  const std::optional<directives::Directive> directive = directives::parse_comment(body);
  if (!directive || directive->family == directives::DirectiveFamily::Format) return std::nullopt;
  return directive->verb;
}

} // namespace quorvel::bib::formatter

#pragma once

#include "directives/directive.hpp"
#include "tree/cursor.hpp"

#include <optional>

namespace quorvel::bib::formatter {

// The verb of the suppression directive that an `@comment{...}` or `@comment(...)` entry
// carries: the lint and bare families and the retired forms count; the format family does not
// (the BibTeX formatter honours no format suppression). Nothing for any other node.
std::optional<directives::DirectiveVerb> comment_directive(const tree::SyntaxNode& node);

} // namespace quorvel::bib::formatter

#pragma once

#include "directives/directive.hpp"

#include <optional>
#include <string_view>

namespace quorvel::bib {

// The directive that the text of an `@comment{...}` or `@comment(...)` entry carries: the text
// strictly between its first `{` or `(` and its last `}` or `)`, trimmed, read as a directive
// comment. Nothing when there is no such pair or the text is no directive. Both the formatter and
// the linter read `.bib` directives through this one reader.
std::optional<directives::Directive> comment_entry_directive(std::string_view entry_text);

} // namespace quorvel::bib

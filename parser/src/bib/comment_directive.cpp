/*
 * Cuts the body out of a comment entry at its outermost delimiters and hands it to the shared
 * directive parser.
 */
#include "bib/comment_directive.hpp"

#include "unicode/properties.hpp"

namespace quorvel::bib {

std::optional<directives::Directive> comment_entry_directive(std::string_view entry_text) {
  const std::size_t open = entry_text.find_first_of("{(");
  const std::size_t close = entry_text.find_last_of("})");
  // With a closer before the opener, as in `}x{`, the length below would wrap around.
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) {
    return std::nullopt;
  }
  return directives::parse_comment(
      unicode::trim_white_space(entry_text.substr(open + 1, close - open - 1)));
}

} // namespace quorvel::bib

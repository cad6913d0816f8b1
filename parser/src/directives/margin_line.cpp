/*
 * Joins a margin token with the tokens after it into one line of text, then derives the line's
 * range from the collected length.
 */
#include "directives/margin_line.hpp"

#include "syntax/latex/kind.hpp"

namespace quorvel::directives {

MarginLine margin_line(const tree::SyntaxToken& margin) {
  MarginLine line;
  line.text = margin.text();
  std::optional<tree::SyntaxToken> next = margin.next_token();
  line.opens_comment = next && syntax::from_raw(next->raw_kind()) == syntax::SyntaxKind::COMMENT;
  for (; next; next = next->next_token()) {
    if (syntax::from_raw(next->raw_kind()) == syntax::SyntaxKind::NEWLINE) break;
    const std::string_view text = next->text();
    const std::size_t line_end = text.find_first_of("\n\r");
    line.text.append(text.substr(0, line_end));
    if (line_end != std::string_view::npos) break;
  }
  // Tokens are contiguous, so the collected byte count is also the line's length in the source,
  // line break excluded.
  line.range = tree::TextRange::at(margin.offset(), tree::to_text_size(line.text.size()));
  return line;
}

} // namespace quorvel::directives

/*
 * Looks past trivia from a given index without moving the parser, except for `bump_to`, which
 * consumes tokens up to an index found that way.
 */
#include "parser/grammar/helpers.hpp"

namespace quorvel::parser::grammar {

using syntax::SyntaxKind;

TriviaRun trivia_run(const Parser& p, TokenIndex from, bool guard_separates) {
  const auto count = static_cast<TokenIndex>(p.token_count());
  std::uint32_t newlines = 0;
  bool blank = false;
  TokenIndex i = from;
  for (; i < count; ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (!syntax::is_trivia(kind)) break;
    // A comment restarts the count, so NEWLINE, COMMENT, NEWLINE is no blank line; one already
    // found stays recorded.
    if (kind == SyntaxKind::COMMENT || (guard_separates && kind == SyntaxKind::GUARD)) {
      newlines = 0;
    } else if (kind == SyntaxKind::NEWLINE && ++newlines >= 2) {
      blank = true;
    }
  }
  return {i, blank};
}

// Does nothing when the parser is already at or past `end`.
void bump_to(Parser& p, TokenIndex end) {
  while (p.pos < end && !p.at_eof())
    p.bump();
}

bool script_follows(const Parser& p, TokenIndex from) {
  const auto count = static_cast<TokenIndex>(p.token_count());
  bool newline = false;
  for (TokenIndex i = from; i < count; ++i) {
    switch (p.kind_at(i)) {
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::DOC_MARGIN:
    case SyntaxKind::GUARD:
      break;
    case SyntaxKind::NEWLINE:
      // A second line break is a blank line, which a script cannot cross; a comment stops the
      // search too.
      if (newline) return false;
      newline = true;
      break;
    case SyntaxKind::CARET:
    case SyntaxKind::UNDERSCORE:
      return true;
    default:
      return false;
    }
  }
  return false;
}

} // namespace quorvel::parser::grammar

#include "parser/grammar/grammar.hpp"

namespace quorvel::parser::grammar::trivia {
namespace {

using syntax::SyntaxKind;

// A COMMENT preceded on its line only by white space, a doc margin or a guard.
bool is_whole_line_comment(const Parser& p, TokenIndex index) {
  for (TokenIndex i = index; i > 0; --i) {
    switch (p.kind_at(i - 1)) {
    case SyntaxKind::NEWLINE:
      return true;
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::DOC_MARGIN:
    case SyntaxKind::GUARD:
      break;
    default:
      return false;
    }
  }
  return true;
}

// The control word closes the innermost open environment through a closing shorthand. Like
// `\end`, such a closer ends the body, so comments above it stay in the body and are never
// pulled into a node that the body would then refuse to parse.
bool closes_innermost_by_shorthand(const Parser& p, TokenIndex index) {
  if (p.environment_stack.empty()) return false;
  auto it = p.pre.closing_shorthands.find(index);
  if (it == p.pre.closing_shorthands.end()) return false;
  return it->second == p.environment_stack.back() && !is_expl3_position(p, index);
}

} // namespace

std::optional<LeadingComments> leading_comment_run(const Parser& p, TokenIndex index) {
  const auto count = static_cast<TokenIndex>(p.token_count());
  std::optional<TokenIndex> first_comment;
  int newlines_since_comment = 0;
  TokenIndex i = index;
  for (; i < count && syntax::is_trivia(p.kind_at(i)); ++i) {
    const SyntaxKind kind = p.kind_at(i);
    if (kind == SyntaxKind::COMMENT) {
      newlines_since_comment = 0;
      if (!first_comment && is_whole_line_comment(p, i)) first_comment = i;
    } else if (kind == SyntaxKind::NEWLINE && ++newlines_since_comment == 2) {
      first_comment.reset(); // a blank line breaks the run
    }
  }
  if (!first_comment || i >= count || p.kind_at(i) != SyntaxKind::CONTROL_WORD) {
    return std::nullopt;
  }
  if (p.body_limit && *p.body_limit <= i) return std::nullopt;
  const std::string_view word = p.text_at(i);
  if (word == "\\end" || closes_innermost_by_shorthand(p, i)) return std::nullopt;
  return LeadingComments{*first_comment, i,
                         word == "\\begin" ? SyntaxKind::ENVIRONMENT : SyntaxKind::COMMAND};
}

} // namespace quorvel::parser::grammar::trivia

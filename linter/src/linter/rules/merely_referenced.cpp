/*
 * Walks back from the command's control word over trivia and words until it meets `\let` or
 * `\ifx`, allowing one other control word on the way; anything else means the command is used.
 */
#include "linter/rules/merely_referenced.hpp"

#include "linter/rules/support.hpp"

namespace quorvel::linter::rules {

bool is_merely_referenced(const SyntaxNode& command) {
  const std::optional<SyntaxToken> word = first_control_word(command);
  if (!word) return false;
  bool other_seen = false;
  for (std::optional<SyntaxToken> before = word->prev_token(); before;
       before = before->prev_token()) {
    const SyntaxKind kind = kind_of(*before);
    if (is_trivia_kind(kind) || kind == SyntaxKind::WORD) continue;
    if (kind != SyntaxKind::CONTROL_WORD) return false;
    // Tested before `other_seen`, so `\let\x\rm` still matches once `\x` has been passed.
    if (before->text() == "\\let" || before->text() == "\\ifx") return true;
    if (other_seen) return false;
    other_seen = true;
  }
  return false;
}

} // namespace quorvel::linter::rules

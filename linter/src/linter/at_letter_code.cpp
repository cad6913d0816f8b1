#include "linter/at_letter_code.hpp"

#include "linter/element_walk.hpp"
#include "semantic/define/definition_kind.hpp"
#include "syntax/latex/kind.hpp"

#include <string_view>

namespace quorvel::linter {

namespace {

using syntax::SyntaxKind;

std::string_view name_of(std::string_view control_word) {
  while (!control_word.empty() && control_word.front() == '\\')
    control_word.remove_prefix(1);
  return control_word;
}

} // namespace

bool reads_at_as_letter(const tree::SyntaxNode& root) {
  // The tokens in document order, with the two before the current one.
  std::string_view before_previous;
  SyntaxKind before_previous_kind = SyntaxKind::ERROR;
  std::string_view previous;
  SyntaxKind previous_kind = SyntaxKind::ERROR;
  ElementWalk walk(root);
  while (walk.next()) {
    const tree::GreenElement& green = walk.green();
    if (green.is_node()) continue;
    const auto kind = static_cast<SyntaxKind>(walk.raw_kind());
    const std::string_view text = green.as_token()->text();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    // `\catcode`\@=11`, `\catcode`@=11`, `\catcode64=11`: the backquote may lex as a word of
    // its own before the control symbol `\@`.
    const bool after_catcode = previous_kind == SyntaxKind::CONTROL_WORD && previous == "\\catcode";
    if (after_catcode &&
        (text.starts_with("`@") || text.starts_with("`\\@") || text.starts_with("64")))
      return true;
    if (before_previous_kind == SyntaxKind::CONTROL_WORD && before_previous == "\\catcode" &&
        previous == "`" && text == "\\@") {
      return true;
    }
    // `\def\pkg@name` and `\def\@name`: a definition command followed by a name split at `@`.
    const bool split_name = (previous_kind == SyntaxKind::CONTROL_WORD &&
                             kind == SyntaxKind::WORD && text.starts_with("@")) ||
                            (previous_kind == SyntaxKind::CONTROL_SYMBOL && previous == "\\@" &&
                             kind == SyntaxKind::WORD);
    if (split_name && before_previous_kind == SyntaxKind::CONTROL_WORD &&
        semantic::define::is_definition_command(name_of(before_previous))) {
      return true;
    }
    before_previous = previous;
    before_previous_kind = previous_kind;
    previous = text;
    previous_kind = kind;
  }
  return false;
}

} // namespace quorvel::linter

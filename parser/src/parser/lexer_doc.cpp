// The rules of documented sources (.dtx): macrocode lines, docstrip guards, comment margins.
#include "parser/lexer_runner.hpp"

namespace quorvel::parser::lexer::detail {

// Recognises a line that opens or closes a macrocode block and switches the modes to match. The
// whole line is checked before the first token is emitted, so a false return leaves `state_`
// untouched for the other rules.
bool Runner::macrocode_line() {
  const bool documentation = in_documentation();
  const std::size_t n = text_.size();
  const std::size_t start = state_.pos;
  // Leading blanks only in the documentation part; a block's closing line starts with `%`.
  const std::size_t percent = documentation ? tables::skip_blanks(text_, start) : start;
  if (percent >= n || text_[percent] != '%') return false;
  const std::size_t command = tables::skip_blanks(text_, percent + 1);
  const std::string_view head = documentation ? "\\begin{" : "\\end{";
  if (!starts_with(command, head)) return false;
  const std::size_t name = command + head.size();
  std::size_t close;
  if (starts_with(name, "macrocode}")) {
    // The name has 9 letters, or 10 with the star, so `close` lands on the `}`.
    close = name + 9;
  } else if (starts_with(name, "macrocode*}")) {
    close = name + 10;
  } else {
    return false;
  }
  const std::size_t rest = tables::skip_blanks(text_, close + 1);
  // After the brace an opening line may hold only blanks, while a closing line may also carry a
  // `%` comment. Either way that rest is left for later tokens.
  if (rest < n && !tables::is_line_break(byte(rest)) && (documentation || text_[rest] != '%'))
    return false;

  if (percent > start) emit(start, percent - start, SyntaxKind::WHITESPACE);
  emit(percent, 1, SyntaxKind::DOC_MARGIN);
  if (command > percent + 1) emit(percent + 1, command - percent - 1, SyntaxKind::WHITESPACE);
  // `head` includes the `{`, which gets its own token: `\begin` is 6 of 7 bytes.
  emit(command, head.size() - 1, SyntaxKind::CONTROL_WORD);
  emit(name - 1, 1, SyntaxKind::L_BRACE);
  emit(name, close - name, SyntaxKind::WORD);
  emit(close, 1, SyntaxKind::R_BRACE);
  state_.pos = close + 1;

  if (documentation) {
    // Setting this also marks the block as entered, since `in_documentation` tests only whether it
    // holds a value.
    state_.saved_modes = SavedModes{state_.at_letter, state_.expl3};
    state_.at_letter = true;
    if (state_.provides_expl) state_.expl3 = true;
  } else {
    state_.at_letter = state_.saved_modes->at_letter;
    state_.expl3 = state_.saved_modes->expl3;
    state_.saved_modes.reset();
  }
  refresh_tables();
  // The reach runs to the line end because the text after the brace helped decide the match.
  if (state_.mode_log) log_mode_change(start, state_.pos, finder_.line_end(state_.pos));
  return true;
}

// Takes `%<...>` as one token, in documentation and code alike, if the `>` comes before a line
// break: `%<*a>` gives 5 bytes.
bool Runner::guard() {
  if (!starts_with(state_.pos, "%<")) return false;
  std::size_t i = state_.pos + 2;
  while (i < text_.size() && text_[i] != '>' && !tables::is_line_break(byte(i)))
    ++i;
  if (i >= text_.size() || text_[i] != '>') return false;
  emit(state_.pos, i + 1 - state_.pos, SyntaxKind::GUARD);
  state_.pos = i + 1;
  return true;
}

bool Runner::margin() {
  const std::size_t pos = state_.pos;
  if (!in_documentation() || text_[pos] != '%') return false;
  // `%<` is not a margin even when `guard` refused it for lack of a `>`.
  if (pos + 1 < text_.size() && text_[pos + 1] == '<') return false;
  emit(pos, 1, SyntaxKind::DOC_MARGIN);
  state_.pos = pos + 1;
  state_.after_margin = true;
  state_.at_line_start = false;
  return true;
}

} // namespace quorvel::parser::lexer::detail

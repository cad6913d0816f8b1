/*
 * Answers questions about a token position from the token list, the prescan tables and the
 * parser's open braces, without moving the cursor. Margin and expl3 lookups are binary searches,
 * which rely on the prescan's tables being sorted by index.
 */
#include "parser/grammar/grammar.hpp"

#include <algorithm>

namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

bool is_control_word(const Parser& p, TokenIndex index, std::string_view text) {
  return index < p.token_count() && p.kind_at(index) == SyntaxKind::CONTROL_WORD &&
         p.text_at(index) == text;
}

} // namespace

bool has_name_group(const Parser& p, TokenIndex index) {
  const std::size_t count = p.token_count();
  std::size_t i = static_cast<std::size_t>(index) + 1;
  int newlines = 0;
  for (; i < count && syntax::is_trivia(p.kind_at(static_cast<TokenIndex>(i))); ++i) {
    const SyntaxKind kind = p.kind_at(static_cast<TokenIndex>(i));
    // A comment restarts the count: newline, comment, newline counts 1, 0, 1 and is no blank line,
    // while two newlines with no comment between them end the search.
    if (kind == SyntaxKind::COMMENT) newlines = 0;
    if (kind == SyntaxKind::NEWLINE && ++newlines == 2) return false;
  }
  if (i >= count || p.kind_at(static_cast<TokenIndex>(i)) != SyntaxKind::L_BRACE) return false;
  for (++i; i < count; ++i) {
    switch (p.kind_at(static_cast<TokenIndex>(i))) {
    case SyntaxKind::R_BRACE:
    // A name cut off by a line end, or by the end of the tokens below, still counts as a group.
    case SyntaxKind::NEWLINE:
      return true;
    case SyntaxKind::CONTROL_WORD:
    case SyntaxKind::CONTROL_SYMBOL:
    case SyntaxKind::L_BRACE:
    case SyntaxKind::HASH:
      return false;
    default:
      break;
    }
  }
  return true;
}

bool is_end_at(const Parser& p, TokenIndex index) {
  return is_control_word(p, index, "\\end") && has_name_group(p, index);
}

bool at_begin(Parser& p) {
  // The cursor is read here without current(), so the peek is counted by hand for the progress
  // guard.
  p.count_peek();
  return is_control_word(p, p.pos, "\\begin") && has_name_group(p, p.pos);
}

bool at_end(Parser& p) {
  p.count_peek();
  return is_end_at(p, p.pos);
}

bool inside_margin_line(const Parser& p, TokenIndex index) {
  const auto& lines = p.pre.margin_lines;
  // The last line whose first token lies before index; lines never overlap.
  auto after = std::partition_point(lines.begin(), lines.end(),
                                    [index](const MarginLine& line) { return line.first < index; });
  if (after == lines.begin()) return false;
  return index <= std::prev(after)->last;
}

bool is_expl3_position(const Parser& p, TokenIndex index) {
  if (p.expl3_active) return true;
  const auto& switches = p.pre.expl_switches;
  // The comparison is strict, so a switch word takes the state before it and affects the tokens
  // after it.
  auto after = std::partition_point(switches.begin(), switches.end(),
                                    [index](const ExplSwitch& s) { return s.index < index; });
  if (after == switches.begin() || !std::prev(after)->on) return false;
  return !inside_margin_line(p, index);
}

bool end_inside_margin(const Parser& p, TokenIndex index) {
  if (!inside_margin_line(p, index)) return false;
  // An innermost brace that was itself opened inside a margin line makes the answer false.
  return p.brace_stack.empty() || !inside_margin_line(p, p.brace_stack.back());
}

} // namespace quorvel::parser::grammar

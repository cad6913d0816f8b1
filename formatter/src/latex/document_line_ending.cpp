/*
 * Picks the line ending of a document: the one the options fix, or else the one found by reading
 * the tree's tokens up to the first line feed.
 */
#include "latex/document_line_ending.hpp"

#include <optional>
#include <string_view>

namespace quorvel::formatter::core {

ResolvedLineEnding detect_line_ending(const tree::SyntaxNode& root) {
  bool previous_ended_with_cr = false;
  for (const auto& event : root.preorder_with_tokens()) {
    if (!event.is_enter() || !event.item.is_token()) continue;
    const std::string_view text = event.item.token().text();
    if (text.empty()) continue;
    if (const std::size_t lf = text.find('\n'); lf != std::string_view::npos) {
      // A line feed that opens its token has its carriage return in the token before: "a\r"
      // followed by "\n" gives CRLF.
      const bool after_cr = lf > 0 ? text[lf - 1] == '\r' : previous_ended_with_cr;
      return after_cr ? ResolvedLineEnding::Crlf : ResolvedLineEnding::Lf;
    }
    previous_ended_with_cr = text.back() == '\r';
  }
  return ResolvedLineEnding::Lf;
}

ResolvedLineEnding resolve_line_ending(const tree::SyntaxNode& root, LineEnding line_ending) {
  if (const std::optional<ResolvedLineEnding> fixed = fixed_line_ending(line_ending)) return *fixed;
  return detect_line_ending(root);
}

} // namespace quorvel::formatter::core

/*
 * Finds out, after a parse with errors, how much of a text can still be formatted. One path
 * searches the tree for the end of the document environment and accepts it only if no error starts
 * before it. The other ignores the tree and compares the text at the first error with the two
 * document commands. Both give an empty result for a clean parse.
 */
#include "incremental/unread_tail.hpp"

#include "syntax/latex/nodes.hpp"

#include <algorithm>

namespace quorvel::incremental {

namespace {

using syntax::SyntaxKind;
using tree::SyntaxNode;

// The end of the document environment among the node's children; the root's paragraphs are
// looked into, as the environment is one of their children.
std::optional<std::size_t> document_end_below(const SyntaxNode& node, bool look_into_paragraphs) {
  for (std::uint32_t i = 0; i < node.child_count(); ++i) {
    const tree::SyntaxElement element = node.child_at(i);
    const SyntaxNode* child = element.as_node();
    if (child == nullptr) continue;
    const SyntaxKind kind = syntax::kind_of_node(*child);
    if (kind == SyntaxKind::PARAGRAPH && look_into_paragraphs) {
      if (auto end = document_end_below(*child, false)) return end;
    } else if (kind == SyntaxKind::ENVIRONMENT &&
               syntax::Environment::name(*child) == std::optional<std::string>("document")) {
      const std::optional<SyntaxNode> end = syntax::first_end(*child);
      // A missing or differently named end gives nothing for this node's children, even if a later
      // sibling is a document environment too.
      if (!end || syntax::Begin::name_group_text(*end) != std::optional<std::string>("document")) {
        return std::nullopt;
      }
      return end->text_range().end();
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<std::size_t> unread_tail_start(const parser::ParseOutput& output) {
  if (output.errors.empty()) return std::nullopt;
  const std::optional<std::size_t> end = document_end_below(output.syntax(), true);
  if (!end) return std::nullopt;
  // An error that starts exactly at the end offset counts as after it, because that offset is the
  // first byte past the environment.
  const bool all_after = std::all_of(output.errors.begin(), output.errors.end(),
                                     [&](const parser::ParseError& e) { return e.start >= *end; });
  if (!all_after) return std::nullopt;
  return end;
}

SplitDocument split_document(std::string_view text, const parser::ParseOutput& output) {
  SplitDocument split;
  if (output.errors.empty()) return split;
  const std::size_t at = output.errors.front().start;
  if (at >= text.size()) return split;
  const bool alone = std::all_of(output.errors.begin() + 1, output.errors.end(),
                                 [&](const parser::ParseError& e) { return e.start > at; });
  const std::string_view from = text.substr(at);
  // Text after that `\end{document}` is never read, as after any other.
  if (from.starts_with("\\end{document}") && alone) {
    // For "a\n  \\end{document}" the error is at 4, the search back from 3 finds the break at 1,
    // and the line starts at 2 with two blanks before the command. At 0 the subtraction would wrap
    // round, hence the guard.
    const std::size_t line = text.find_last_of("\n\r", at == 0 ? 0 : at - 1);
    const std::size_t start = (line == std::string_view::npos || at == 0) ? 0 : line + 1;
    const std::string_view before = text.substr(start, at - start);
    if (before.find_first_not_of(" \t") == std::string_view::npos) split.begun_elsewhere = start;
  } else if (from.starts_with("\\begin{document}") && output.errors.size() == 1) {
    split.ended_elsewhere = true;
  }
  return split;
}

} // namespace quorvel::incremental

#include "latex/doc_index.hpp"

#include "latex/doc_predicates.hpp"
#include "latex/green_walk.hpp"
#include "latex/tree_access.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

using syntax::SyntaxKind;
using tree::GreenNode;
using tree::SyntaxNode;
using tree::TextRange;
using tree::TextSize;

// Whether one of the sorted offsets lies in the range.
bool any_in(const std::vector<TextSize>& offsets, TextRange range) {
  const auto it = std::lower_bound(offsets.begin(), offsets.end(), range.start());
  return it != offsets.end() && *it < range.end();
}

} // namespace

DocIndex DocIndex::build(const SyntaxNode& root) {
  DocIndex index;
  // For the indented comments: the kind of the token before the current one, and whether the
  // token before that one ends a line (the first line's start counts as one).
  std::optional<SyntaxKind> before = std::nullopt;
  bool line_ended_before_that = true;
  bool line_ended_before = true;
  GreenTokenWalk walk(root);
  while (walk.next()) {
    const SyntaxKind kind = walk.kind();
    const TextSize offset = walk.offset();
    const bool empty = walk.token().text_len() == 0;
    switch (kind) {
    case SyntaxKind::DOC_MARGIN:
    case SyntaxKind::GUARD:
      if (empty) index.usable_ = false;
      index.margins_or_guards_.push_back(offset);
      if (kind == SyntaxKind::GUARD) index.guards_.push_back(offset);
      index.line_marks_.push_back(LineMark{offset, true});
      break;
    case SyntaxKind::NEWLINE:
      if (empty) index.usable_ = false;
      index.line_marks_.push_back(LineMark{offset, false});
      break;
    case SyntaxKind::COMMENT:
      if (empty) index.usable_ = false;
      // Indented at a line start, the first line's included.
      if (before == SyntaxKind::WHITESPACE && line_ended_before_that) {
        index.indented_comments_.push_back(offset);
      }
      break;
    default:
      break;
    }
    line_ended_before_that = line_ended_before;
    line_ended_before = kind == SyntaxKind::NEWLINE || (kind == SyntaxKind::CONTROL_SYMBOL &&
                                                        holds_line_break(walk.token().text()));
    before = kind;
  }

  GreenWalk nodes(root);
  PathCursors cursors(root);
  while (nodes.next()) {
    if (nodes.kind() != SyntaxKind::ENVIRONMENT) continue;
    const SyntaxNode environment = cursors.at(nodes.path());
    if (!is_macrocode(environment)) continue;
    const TextRange range = environment.text_range();
    if (range.is_empty()) index.usable_ = false;
    // One inside another adds nothing: what lies in the inner one lies in the outer one.
    if (!index.macrocode_.empty() && index.macrocode_.back().range.contains_range(range)) continue;
    index.macrocode_.push_back(Macrocode{range, &environment.green()});
  }
  return index;
}

std::optional<bool> DocIndex::holds_margin_or_guard(const SyntaxNode& node) const {
  const TextRange range = node.text_range();
  if (!usable_ || range.is_empty()) return std::nullopt;
  return any_in(margins_or_guards_, range);
}

std::optional<bool> DocIndex::holds_guard(const SyntaxNode& node) const {
  const TextRange range = node.text_range();
  if (!usable_ || range.is_empty()) return std::nullopt;
  return any_in(guards_, range);
}

std::optional<bool> DocIndex::holds_indented_comment(const SyntaxNode& node) const {
  const TextRange range = node.text_range();
  if (!usable_ || range.is_empty()) return std::nullopt;
  return any_in(indented_comments_, range);
}

std::optional<bool> DocIndex::line_starts_with_margin(const SyntaxNode& node) const {
  const TextRange range = node.text_range();
  if (!usable_ || range.is_empty()) return std::nullopt;
  // The tokens before the node's first token are those that end by its start; walking back,
  // the last margin, guard or line break among them decides.
  const auto after =
      std::lower_bound(line_marks_.begin(), line_marks_.end(), range.start(),
                       [](const LineMark& mark, TextSize start) { return mark.offset < start; });
  if (after == line_marks_.begin()) return false;
  return std::prev(after)->margin;
}

std::optional<bool> DocIndex::inside_macrocode(const SyntaxNode& node) const {
  const TextRange range = node.text_range();
  if (!usable_ || range.is_empty()) return std::nullopt;
  const auto after =
      std::upper_bound(macrocode_.begin(), macrocode_.end(), range.start(),
                       [](TextSize start, const Macrocode& m) { return start < m.range.start(); });
  if (after == macrocode_.begin()) return false;
  const Macrocode& candidate = *std::prev(after);
  if (!candidate.range.contains_range(range)) return false;
  // A node with text inside the environment's range lies below it, unless it has the same
  // range: then it is the environment itself, or an ancestor that holds nothing else.
  if (range != candidate.range || &node.green() == candidate.green) return true;
  return std::nullopt;
}

} // namespace quorvel::formatter::core

/*
 * Answers yes-or-no questions about documented sources, where text lines begin with a margin token
 * and code is marked by guards. The tests read the tree around a node or token and change nothing.
 * The central one is `is_doc_block_env`, which tells whether an environment can be laid out as a
 * block that writes its own margins. `margin_absorbed_by_next` builds on it to tell whether a
 * margin belongs to the node after it, and `margin_dropped_for_block` adds the conditions of the
 * current format call. Many tests give false at once when margins are already absorbed.
 */
#include "formatter/doc_tests.hpp"

#include "formatter/handlers.hpp"
#include "formatter/node_tests.hpp"
#include "formatter/regions.hpp"
#include "formatter/tree_access.hpp"

namespace quorvel::formatter::core {

namespace {

// Walking back from `token` (inclusive) over WHITESPACE tokens: the first other token.
std::optional<SyntaxToken> skip_whitespace_back(std::optional<SyntaxToken> token) {
  // Gives nothing when only spaces lie between the token and the start of the document.
  while (token && kind_of(*token) == SyntaxKind::WHITESPACE)
    token = token->prev_token();
  return token;
}

bool is_margin_or_guard(SyntaxKind kind) {
  return kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD;
}

// The next sibling of `token` after the WHITESPACE tokens that follow it.
std::optional<SyntaxElement> next_sibling_after_whitespace(const SyntaxToken& token) {
  // Stays among the siblings, so a margin that is the last child of its parent finds nothing, even
  // if text follows further up the tree.
  std::optional<SyntaxElement> next = token.next_sibling_or_token();
  while (next && is_token_of(*next, SyntaxKind::WHITESPACE))
    next = next->next_sibling_or_token();
  return next;
}

// The first child of `node` that is not a WHITESPACE or NEWLINE token.
std::optional<SyntaxElement> first_non_blank_child(const SyntaxNode& node) {
  for (std::uint32_t i = 0; i < node.child_count(); ++i) {
    SyntaxElement child = node.child_at(i);
    if (child.is_token() && is_trivia_run_kind(kind_of(child))) continue;
    return child;
  }
  return std::nullopt;
}

bool is_verbatim_name(const std::optional<std::string>& name) {
  return name && (*name == "verbatim" || *name == "verbatim*");
}

} // namespace

bool begin_line_alone(const SyntaxNode& environment) {
  const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
  if (!begin) return false;
  const std::optional<SyntaxToken> last = begin->last_token();
  const std::optional<SyntaxToken> first = begin->first_token();
  if (!last || !first) return false;
  // The end of the document counts as a line end. Anything else but a line break fails, even
  // trailing spaces.
  if (const std::optional<SyntaxToken> after = last->next_token()) {
    if (kind_of(*after) != SyntaxKind::NEWLINE) return false;
  }
  // Spaces between the margin and the `\begin` are allowed. At the very start of the document
  // there is no token before it, which gives false.
  const std::optional<SyntaxToken> before = skip_whitespace_back(first->prev_token());
  return before && is_margin_or_guard(kind_of(*before));
}

bool is_macrocode(const SyntaxNode& node) {
  if (kind_of(node) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<std::string> name = environment_name(node);
  return name && (*name == "macrocode" || *name == "macrocode*");
}

bool is_macrocode_block(const SyntaxNode& node) {
  return is_macrocode(node) && begin_line_alone(node);
}

bool line_starts_with_margin(const SyntaxNode& node, bool margins_absorbed, bool dtx) {
  if (!dtx || margins_absorbed) return false;
  // Goes back over the whole line, not just its spaces: the first margin or guard gives true, a
  // line break or the start of the document gives false.
  for (std::optional<SyntaxToken> token = token_before(node); token; token = token->prev_token()) {
    const SyntaxKind kind = kind_of(*token);
    if (is_margin_or_guard(kind)) return true;
    if (kind == SyntaxKind::NEWLINE) return false;
  }
  return false;
}

bool holds_margin_or_guard(const SyntaxNode& node, bool margins_absorbed, bool dtx) {
  if (!dtx || margins_absorbed) return false;
  for (const auto& event : node.preorder_with_tokens()) {
    // A walk reports nodes on entering and on leaving; only the entering events are looked at.
    if (event.is_enter() && event.item.is_token() && is_margin_or_guard(kind_of(event.item))) {
      return true;
    }
  }
  return false;
}

bool is_indented_comment(const SyntaxToken& token) {
  if (kind_of(token) != SyntaxKind::COMMENT) return false;
  // The tokens must be exactly a line break, white space and the comment. A comment at column 0
  // fails here, and an indented one on the first line of the document fails below, as no line
  // break comes before it.
  const std::optional<SyntaxToken> space = token.prev_token();
  if (!space || kind_of(*space) != SyntaxKind::WHITESPACE) return false;
  const std::optional<SyntaxToken> line_break = space->prev_token();
  return line_break && kind_of(*line_break) == SyntaxKind::NEWLINE;
}

bool holds_indented_comment(const SyntaxNode& node) {
  for (const auto& event : node.preorder_with_tokens()) {
    if (event.is_enter() && event.item.is_token() && is_indented_comment(event.item.token())) {
      return true;
    }
  }
  return false;
}

bool is_guard_text(std::string_view text) {
  // Set by the first guard line, so that a text of empty lines alone is not taken for guards.
  bool any = false;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    // The carriage return is dropped only where a line feed followed, so an empty line with a CRLF
    // ending counts as empty too.
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.empty()) continue;
    // One other line is enough to fail: `%<*a>` followed by `%</a>` passes, `%<*a>` followed by
    // `x` does not.
    if (line.size() < 2 || line.substr(0, 2) != "%<") return false;
    any = true;
  }
  return any;
}

bool is_guard_paragraph(const SyntaxNode& paragraph) {
  // The first line that is not empty must begin with "%": look at the first token that is not
  // a line break before building the text.
  for (const auto& event : paragraph.preorder_with_tokens()) {
    if (!event.is_enter() || !event.item.is_token()) continue;
    const SyntaxToken& token = event.item.token();
    if (kind_of(token) == SyntaxKind::NEWLINE) continue;
    // Most paragraphs can be turned down here without their text being built.
    if (!token.text().starts_with('%')) return false;
    break;
  }
  return is_guard_text(node_text(paragraph));
}

bool is_doc_paragraph(const SyntaxNode& paragraph) {
  // Looks at the paragraph's own tokens only, passing over child nodes; the first one that is not
  // blank decides. If it is no margin, the margin may still stand in front of the paragraph, which
  // is tested after the loop.
  for (std::uint32_t i = 0; i < paragraph.child_count(); ++i) {
    const SyntaxElement child = paragraph.child_at(i);
    if (!child.is_token() || is_trivia_run_kind(kind_of(child))) continue;
    if (kind_of(child) == SyntaxKind::DOC_MARGIN) return true;
    break;
  }
  const std::optional<SyntaxToken> before = skip_whitespace_back(token_before(paragraph));
  return before && kind_of(*before) == SyntaxKind::DOC_MARGIN;
}

bool is_doc_block_env(const SyntaxNode& node, bool margins_absorbed, bool dtx) {
  if (!dtx || margins_absorbed) return false;
  if (kind_of(node) != SyntaxKind::ENVIRONMENT || has_verbatim_body(node)) return false;
  if (is_macrocode(node)) return false;
  if (node.child_count() == 0) return false;

  // The `\begin` is on a margin line.
  const SyntaxElement first = node.child_at(0);
  // The margin may be the environment's own first child or stand before it with only spaces
  // between. A guard does not count here, unlike in `begin_line_alone`.
  if (!is_token_of(first, SyntaxKind::DOC_MARGIN)) {
    const std::optional<SyntaxToken> before = skip_whitespace_back(token_before(node));
    if (!before || kind_of(*before) != SyntaxKind::DOC_MARGIN) return false;
  }

  // Only spaces follow it on its last line.
  const std::optional<SyntaxToken> last = node.last_token();
  if (!last) return false;
  // Text after the `\end` on the same line rules the block out; the end of the document is as good
  // as a line break.
  for (std::optional<SyntaxToken> after = last->next_token(); after; after = after->next_token()) {
    const SyntaxKind kind = kind_of(*after);
    if (kind == SyntaxKind::NEWLINE) break;
    if (kind != SyntaxKind::WHITESPACE) return false;
  }

  // Everything inside, in one walk.
  bool expect_margin = false; // the previous token was a NEWLINE
  for (const auto& event : node.preorder_with_tokens()) {
    if (!event.is_enter()) continue;
    if (event.item.is_node()) {
      const SyntaxNode& inner = event.item.node();
      const SyntaxKind kind = kind_of(inner);
      if (kind == SyntaxKind::ENVIRONMENT && is_verbatim_name(environment_name(inner))) {
        return false;
      }
      if (kind == SyntaxKind::BEGIN) {
        // A `\begin` whose arguments run over several lines is refused, at whatever depth it is
        // nested.
        for (const auto& sub : inner.preorder_with_tokens()) {
          if (sub.is_enter() && is_token_of(sub.item, SyntaxKind::NEWLINE)) return false;
        }
      }
      continue;
    }
    const SyntaxToken& token = event.item.token();
    const SyntaxKind kind = kind_of(token);
    // Tested before the kinds below, so a blank line without a margin, which is two line breaks in
    // a row, fails here.
    if (expect_margin && kind != SyntaxKind::DOC_MARGIN) return false;
    expect_margin = false;
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::GUARD ||
        kind == SyntaxKind::VERBATIM_BODY) {
      return false;
    }
    if (kind == SyntaxKind::NEWLINE) {
      expect_margin = true;
    } else if (token.text().find('\n') != std::string_view::npos) {
      // A line break the block could not put its margin after.
      return false;
    }
  }
  // The loop can only test a line break when another token follows, so one at the very end is
  // caught here.
  if (expect_margin) return false; // a NEWLINE ends the environment
  // Also finds a `\begin{verbatim` that the tree does not show as an environment, and longer names
  // that begin the same way. It comes last because it builds the text of the whole node.
  return node_text(node).find("\\begin{verbatim") == std::string::npos;
}

bool margin_absorbed_by_next(const SyntaxToken& token, bool margins_absorbed, bool dtx) {
  if (kind_of(token) != SyntaxKind::DOC_MARGIN || margins_absorbed) return false;
  const std::optional<SyntaxElement> next = next_sibling_after_whitespace(token);
  if (!next || !next->is_node()) return false;
  const SyntaxNode& node = next->node();
  // Absorbed margins were ruled out at the top, so false is passed on.
  if (is_doc_block_env(node, false, dtx)) return true;
  if (kind_of(node) != SyntaxKind::PARAGRAPH) return false;
  const std::optional<SyntaxElement> first = first_non_blank_child(node);
  return first && first->is_node() && is_doc_block_env_owned(dtx, first->node());
}

// Does not test the kind of `token`; `flow_token` calls it for margins only. The margin itself can
// be what makes the next node a doc paragraph, since `is_doc_paragraph` looks back over spaces.
bool margin_before_reflowed_paragraph(const SyntaxToken& token, const FormatContext& context) {
  const std::optional<SyntaxElement> next = next_sibling_after_whitespace(token);
  if (!next || !is_node_of(*next, SyntaxKind::PARAGRAPH)) return false;
  return is_doc_paragraph(next->node()) && nested_env_test(next->node(), context);
}

bool margin_dropped_for_block(const SyntaxToken& token, const FormatContext& context) {
  if (!margin_absorbed_by_next(token, context.margins_absorbed, context.dtx)) return false;
  // The node that writes the margin: the environment, or the paragraph that starts with it.
  const std::optional<SyntaxElement> next = next_sibling_after_whitespace(token);
  // `next` has a value here: `margin_absorbed_by_next` took the same step and gives true only when
  // it finds a node.
  const TextRange range = next->text_range();
  // Each test from here on keeps the margin in the flow. It may be dropped only if the following
  // node will write it, or the line would lose its margin; a node in a format-off region is copied
  // as it stands.
  if (within_region(context.off_regions, range)) return false;
  if (context.depth + 2 >= kMaxLayoutDepth) return false;
  // Both ranges are half-open, so touching is not overlapping: with a format range of 10 to 20, a
  // node from 20 to 30 keeps its margin, while one from 19 to 30 may have it dropped.
  if (context.mode.tag == FormatMode::Tag::Range &&
      !(context.mode.start < range.end() && range.start() < context.mode.end)) {
    return false;
  }
  return true;
}

} // namespace quorvel::formatter::core

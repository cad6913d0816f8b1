// The paragraph handlers and the precondition of the documentation-prose reflow.
#include "latex/paragraph_layout.hpp"

#include "latex/block_flow.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/green_walk.hpp"
#include "latex/handlers.hpp"
#include "latex/layout_memo.hpp"
#include "latex/node_predicates.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/short_verbs.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

namespace {

bool inside_environment(const SyntaxNode& paragraph) {
  for (const SyntaxNode& ancestor : paragraph.ancestors()) {
    if (kind_of(ancestor) == SyntaxKind::ENVIRONMENT) return true;
  }
  return false;
}

// Walking back from the token before `token` over WHITESPACE, the first other token is a
// documentation margin.
bool follows_margin(const SyntaxToken& token) {
  std::optional<SyntaxToken> before = token.prev_token();
  while (before && kind_of(*before) == SyntaxKind::WHITESPACE)
    before = before->prev_token();
  return before && kind_of(*before) == SyntaxKind::DOC_MARGIN;
}

// The shape that documentation prose can carry: no environment around it, only
// documentation blocks among its environments, and its text starts on a margin line.
bool prose_shape(const SyntaxNode& paragraph, const FormatContext& context) {
  if (inside_environment(paragraph)) return false;
  for (const SyntaxNode& child : paragraph.children()) {
    if (kind_of(child) == SyntaxKind::ENVIRONMENT) {
      if (!is_doc_block_env(child, context.margins_absorbed, context)) return false;
      continue;
    }
    for (const SyntaxNode& inner : child.children()) {
      if (kind_of(inner) == SyntaxKind::ENVIRONMENT) return false;
    }
  }
  for (const auto& event : paragraph.preorder_with_tokens()) {
    if (!event.is_enter() || !event.item.is_token()) continue;
    const SyntaxToken& token = event.item.token();
    if (is_trivia_run_kind(kind_of(token))) continue;
    return kind_of(token) == SyntaxKind::DOC_MARGIN || follows_margin(token);
  }
  return false;
}

// A comment stands right after a margin (a line that starts with `%%`), in the paragraph or at
// its start: the margin and the comment are two characters of that line, which a reflow would
// set apart or merge (`%% a`, `%%<a`).
bool holds_comment_after_margin(const SyntaxNode& paragraph) {
  const std::optional<SyntaxToken> before = token_before(paragraph);
  bool after_margin = before && kind_of(*before) == SyntaxKind::DOC_MARGIN;
  return any_green_token(paragraph.green(),
                         [&after_margin](const tree::GreenToken&, SyntaxKind kind) {
                           if (kind == SyntaxKind::COMMENT && after_margin) return true;
                           after_margin = kind == SyntaxKind::DOC_MARGIN;
                           return false;
                         });
}

// The context of the documentation-prose layouts: the trial and the layout that follows share
// the layouts of the paragraph's elements.
FormatContext prose_context(const FormatContext& context) {
  FormatContext prose = context;
  prose.memo_layouts = true;
  prose.trial_flow = false;
  return prose;
}

} // namespace

namespace {

std::size_t edge_newlines(const SyntaxNode& paragraph, bool from_end) {
  const std::uint32_t count = paragraph.child_count();
  std::size_t newlines = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    const SyntaxElement child = paragraph.child_at(from_end ? count - 1 - k : k);
    if (!child.is_token() || !is_trivia_run_kind(kind_of(child))) break;
    if (kind_of(child) == SyntaxKind::NEWLINE) ++newlines;
  }
  return newlines;
}

Ir break_for(std::size_t newlines) {
  if (newlines == 0) return Ir::empty();
  return newlines == 1 ? Ir::hard_line() : Ir::blank_line();
}

} // namespace

Ir with_edge_breaks(const SyntaxNode& paragraph, Ir layout) {
  if (layout.is_empty()) return layout;
  return Ir::concat(break_for(edge_newlines(paragraph, false)), std::move(layout),
                    break_for(edge_newlines(paragraph, true)));
}

InlineFlowKind statement_body_kind(const SyntaxNode& paragraph, const FormatContext& context) {
  const std::optional<SyntaxNode> parent = paragraph.parent();
  if (!parent || kind_of(*parent) != SyntaxKind::ENVIRONMENT) return InlineFlowKind::Prose;
  const semantic::EnvironmentSignature* signature = environment_signature(*parent, context);
  return signature && signature->statement_body ? InlineFlowKind::Lines : InlineFlowKind::Prose;
}

std::optional<Ir> format_paragraph(const SyntaxNode& paragraph, const FormatContext& context) {
  return with_edge_breaks(
      paragraph, inline_flow(paragraph, context, statement_body_kind(paragraph, context)).layout);
}

bool nested_env_test(const SyntaxNode& paragraph, const FormatContext& context) {
  if (!prose_shape(paragraph, context)) return false;
  ReflowMemo& memo = context.reflow_memo.get();
  const NodeKey key = NodeKey::of(paragraph);
  if (const auto it = memo.find(key); it != memo.end()) return it->second;
  // A paragraph that the layouts keep as written (a verbatim command or a short verbatim
  // character whose line ends before its delimiter) is copied without its first margin, which
  // stands before it: the margin stays where it is.
  if (holds_comment_after_margin(paragraph) || holds_open_verbatim_line(paragraph, context) ||
      holds_lone_short_verb(paragraph, context)) {
    memo.emplace(key, false);
    return false;
  }
  // The documentation paragraphs nested inside are decided first, innermost last to first, so
  // that the trial below finds their answers.
  std::vector<SyntaxNode> nested;
  for (const SyntaxNode& inner : paragraph.descendants()) {
    if (inner == paragraph || kind_of(inner) != SyntaxKind::PARAGRAPH) continue;
    if (is_doc_paragraph(inner)) nested.push_back(inner);
  }
  for (auto it = nested.rbegin(); it != nested.rend(); ++it)
    nested_env_test(*it, context);
  // The trial: the documentation-prose layout, kept for the paragraph's layout.
  FormatContext trial = prose_context(context);
  trial.trial_flow = true;
  InlineFlowResult result = inline_flow(paragraph, trial, InlineFlowKind::DocProse);
  const bool answer = !result.non_prose;
  if (answer && context.layout_memo) {
    context.layout_memo->store(LayoutMemo::key(paragraph, context, LayoutKey::Purpose::DocProse),
                               std::move(result.layout));
  }
  memo.emplace(key, answer);
  return answer;
}

std::optional<Ir> format_paragraph_checked(const SyntaxNode& paragraph,
                                           const FormatContext& context) {
  if (nested_env_test(paragraph, context)) {
    if (context.layout_memo) {
      const LayoutKey key = LayoutMemo::key(paragraph, context, LayoutKey::Purpose::DocProse);
      if (const Ir* known = context.layout_memo->find(key)) {
        return with_edge_breaks(paragraph, *known);
      }
    }
    return with_edge_breaks(
        paragraph, inline_flow(paragraph, prose_context(context), InlineFlowKind::DocProse).layout);
  }
  // Documentation that cannot be reflowed keeps its lines; its constructs are copied.
  return paragraph_as_written(paragraph, context);
}

Ir paragraph_as_written(const SyntaxNode& paragraph, const FormatContext& context) {
  FormatContext copied = context;
  copied.verbatim_constructs = true;
  return Ir::concat(block_elements(paragraph, copied));
}

} // namespace quorvel::formatter::core

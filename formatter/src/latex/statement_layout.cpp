#include "latex/statement_layout.hpp"

#include "latex/comment_block.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/inline_flow.hpp"
#include "latex/regions.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

namespace {

bool in_expl3(const SyntaxNode& node, const FormatContext& context) {
  return within_region(context.expl3_regions, node_range(node));
}

bool in_excluded(const SyntaxNode& node, const FormatContext& context) {
  return in_expl3(node, context) || within_region(context.off_regions, node_range(node));
}

// The documentation comment that opens the statement, when it is placed before it.
std::optional<SyntaxNode> leading_doc_comment(const SyntaxNode& statement,
                                              const FormatContext& context) {
  const std::optional<SyntaxNode> first = statement.first_child();
  if (!first || in_excluded(*first, context)) return std::nullopt;
  if (context.dtx && holds_indented_comment(*first, context)) return std::nullopt;
  const std::optional<SyntaxNode> comment = first->first_child();
  if (!comment || kind_of(*comment) != SyntaxKind::DOC_COMMENT) return std::nullopt;
  if (comment->offset() != statement.offset() || in_excluded(*comment, context)) {
    return std::nullopt;
  }
  return comment;
}

// The end of the leading lines that each hold a command and a comment.
std::size_t comment_lines_end(const std::vector<SyntaxElement>& elements,
                              const FormatContext& context) {
  bool after_command = false;
  std::size_t split = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const SyntaxElement& element = elements[i];
    if (element.is_token()) {
      const SyntaxKind kind = kind_of(element);
      if (kind == SyntaxKind::WHITESPACE) continue;
      if (kind == SyntaxKind::NEWLINE) {
        if (after_command) break;
        continue;
      }
      if (kind == SyntaxKind::COMMENT && after_command) {
        if (within_region(context.expl3_regions, element.text_range())) break;
        after_command = false;
        split = i + 1;
        continue;
      }
      break;
    }
    const SyntaxNode& node = element.node();
    if (kind_of(node) != SyntaxKind::COMMAND) break;
    if (in_expl3(node, context)) break;
    if (context.dtx && holds_indented_comment(node, context)) break;
    after_command = true;
  }
  return split;
}

} // namespace

Ir format_statement(const SyntaxNode& statement, const FormatContext& context) {
  const std::optional<SyntaxNode> doc_comment = leading_doc_comment(statement, context);
  FormatContext derived = context;
  if (doc_comment) derived.skip_doc_comment = node_range(*doc_comment);
  const std::vector<SyntaxElement> elements = node_children(statement);
  const std::size_t split = comment_lines_end(elements, context);
  if (!doc_comment && split == 0) {
    return Ir::indent(inline_flow(elements, context, InlineFlowKind::PathStatement).layout);
  }
  std::vector<Ir> head;
  if (doc_comment) head.push_back(join_comments(Ir::hard_line(), *doc_comment));
  if (split > 0) {
    if (!head.empty()) head.push_back(Ir::hard_line());
    head.push_back(
        inline_flow(std::span(elements).first(split), derived, InlineFlowKind::PathStatement)
            .layout);
  }
  Ir rest = inline_flow(std::span(elements).subspan(split), derived, InlineFlowKind::PathStatement)
                .layout;
  return Ir::concat(Ir::concat(std::move(head)), Ir::hard_line(), Ir::indent(std::move(rest)));
}

} // namespace quorvel::formatter::core

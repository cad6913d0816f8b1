// The layout of the document's top level, of a range request, and of inline math.
#include "latex/block_flow.hpp"
#include "latex/dispatch.hpp"
#include "latex/document_flow.hpp"
#include "latex/math_tokens.hpp"
#include "latex/regions.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

namespace {

// The `document` environment when the target lies within its body.
bool is_document_body_target(const SyntaxNode& node, TextRange target) {
  if (kind_of(node) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<std::string> name = environment_name(node);
  if (!name || *name != "document") return false;
  const std::optional<SyntaxNode> begin = syntax::first_begin(node);
  const std::optional<SyntaxNode> end = syntax::first_end(node);
  if (!begin || !end) return false;
  return begin->text_range().end() <= target.start() && target.end() <= end->text_range().start();
}

bool is_document(const SyntaxNode& node) {
  if (kind_of(node) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<std::string> name = environment_name(node);
  return name && *name == "document";
}

// Appends what a range request lays out of one top-level element that overlaps the target: the
// element itself, or, when the target lies within the body of the `document` environment, the
// body elements it touches. The preamble and the `document` environment form one paragraph of
// the tree; its elements count as top-level elements.
void range_elements(std::vector<SyntaxElement>& kept, SyntaxElement element, TextRange target) {
  if (element.is_node()) {
    const SyntaxNode& node = element.node();
    if (is_document_body_target(node, target)) {
      children_in_range(kept, node, target);
      return;
    }
    if (kind_of(node) == SyntaxKind::PARAGRAPH) {
      for (const SyntaxNode& child : node.children()) {
        if (!is_document(child)) continue;
        if (is_document_body_target(child, target)) {
          children_in_range(kept, child, target);
        } else {
          children_in_range(kept, node, target);
        }
        return;
      }
    }
  }
  kept.push_back(std::move(element));
}

// The index of the first top-level child that is laid out: leading spaces are dropped.
std::size_t first_laid_out(const SyntaxNode& root, const FormatContext& context) {
  std::size_t first = 0;
  while (first < root.child_count()) {
    const SyntaxElement child = root.child_at(static_cast<std::uint32_t>(first));
    if (!is_token_of(child, SyntaxKind::WHITESPACE) ||
        within_region(context.off_regions, child.text_range())) {
      break;
    }
    ++first;
  }
  // In a documented source an indented comment or guard on the first line keeps its
  // indentation, as on any other line (docstrip reads it as code).
  if (first > 0 && first < root.child_count() && context.dtx && !context.margins_absorbed) {
    const SyntaxElement next = root.child_at(static_cast<std::uint32_t>(first));
    std::optional<SyntaxToken> token;
    if (next.is_token()) {
      token = next.token();
    } else {
      token = next.node().first_token();
    }
    if (token && (kind_of(*token) == SyntaxKind::COMMENT || kind_of(*token) == SyntaxKind::GUARD))
      first = 0;
  }
  return first;
}

} // namespace

Ir format_root(const SyntaxNode& root, const FormatContext& context) {
  return Ir::concat(block_elements(root, first_laid_out(root, context), context));
}

void format_root(const SyntaxNode& root, const FormatContext& context, LayoutSink& sink) {
  block_elements(root, first_laid_out(root, context), context, sink);
}

Ir format_range_root(const SyntaxNode& root, const FormatContext& context) {
  const TextRange target(context.mode.start, std::max(context.mode.start, context.mode.end));
  std::vector<SyntaxElement> kept;
  for (std::uint32_t i = 0; i < root.child_count(); ++i) {
    SyntaxElement child = root.child_at(i);
    const TextRange range = child.text_range();
    if (!(target.start() < range.end() && range.start() < target.end())) continue;
    range_elements(kept, std::move(child), target);
  }
  return Ir::concat(block_elements(kept, context));
}

Ir format_inline_math(const SyntaxNode& inline_math, const FormatContext& context) {
  std::vector<Ir> parts;
  for (const SyntaxElement& element : collect_children(inline_math, context.margins_absorbed)) {
    if (element.is_token()) {
      // Inside a comment block a line break must be the printer's, which writes the margin
      // that the block took away.
      if (context.margins_absorbed && kind_of(element) == SyntaxKind::NEWLINE) {
        parts.push_back(Ir::hard_line());
      } else {
        parts.push_back(Ir::verbatim(element.token().text()));
      }
    } else if (kind_of(element) == SyntaxKind::MATH) {
      const std::vector<SyntaxElement> children =
          collect_children(element.node(), context.margins_absorbed);
      Ir body = math_tokens(children, context, false);
      // Math of white space alone keeps one space: between dollars, none would make `$$`, the
      // delimiter of display math.
      if (body.is_empty() && element.node().text_range().len() > 0) body = Ir::verbatim(" ");
      parts.push_back(std::move(body));
      if (ends_after_open_verbatim(children, context)) parts.push_back(Ir::hard_line());
    } else {
      parts.push_back(format_node(element.node(), context));
    }
  }
  return Ir::concat(std::move(parts));
}

} // namespace quorvel::formatter::core

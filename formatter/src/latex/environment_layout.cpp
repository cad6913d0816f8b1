// Environments: the general layout (body indented one level between the `\begin` and `\end`
// lines, or not at all for `document`-like environments) and the layout of an environment of a
// documented source whose `\begin` stands alone on a documentation line (body not indented, the
// margin in front of its `\end` kept).
#include "latex/begin_options.hpp"
#include "latex/block_flow.hpp"
#include "latex/dispatch.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/edge_trim.hpp"
#include "latex/environment_arguments.hpp"
#include "latex/environment_body.hpp"
#include "latex/handlers.hpp"
#include "latex/inline_flow.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_tokens.hpp"
#include "latex/node_predicates.hpp"
#include "latex/paragraph_layout.hpp"
#include "latex/regions.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

namespace quorvel::formatter::core {

namespace {

bool has_begin(const SyntaxNode& environment) {
  return syntax::first_begin(environment).has_value();
}

// The run of white space at the start of a list of elements, laid out as `block_elements` does:
// its text without a line break, one hard line or one blank line.
std::size_t skip_spaces(std::span<const SyntaxElement> elements, std::size_t i) {
  while (i < elements.size() && is_token_of(elements[i], SyntaxKind::WHITESPACE))
    ++i;
  return i;
}

// The elements of a node that opens with the comment already placed on the `\begin` line: the
// spaces and that comment dropped, the rest laid out.
void push_without_comment(std::vector<Ir>& out, std::span<const SyntaxElement> elements,
                          std::size_t& index, const SyntaxToken& comment,
                          const FormatContext& context) {
  while (index < elements.size()) {
    const SyntaxElement& element = elements[index];
    if (is_token_of(element, SyntaxKind::WHITESPACE)) {
      ++index;
      continue;
    }
    if (element.is_token() && element.token() == comment) {
      ++index;
      return;
    }
    if (element.is_token()) {
      out.push_back(token_ir(element.token(), context));
      ++index;
      continue;
    }
    const SyntaxNode& node = element.node();
    std::vector<SyntaxElement> children = node_children(node);
    std::size_t c = 0;
    c = skip_spaces(children, c);
    if (c < children.size() && children[c].is_token() && children[c].token() == comment) ++c;
    std::vector<SyntaxElement> rest(children.begin() + static_cast<std::ptrdiff_t>(c),
                                    children.end());
    if (kind_of(node) == SyntaxKind::PARAGRAPH && context.wrap != WrapMode::Preserve) {
      // The paragraph's own flow: a statement body keeps one statement per line.
      out.push_back(
          inline_flow(std::move(rest), context, statement_body_kind(node, context)).layout);
    } else {
      for (Ir& ir : block_elements(rest, context))
        out.push_back(std::move(ir));
    }
    ++index;
    return;
  }
}

struct Breaks {
  Ir body;
  Ir opening;
  Ir closing;
};

// Whether the layout starts with a line break copied as written: the break before a line that
// a documented source pins (a guard or a comment line), which is the break after `\begin`.
bool starts_with_pinned_break(const Ir& layout) {
  const Ir* first = &layout;
  while (first->tag() == Ir::Concat && !first->items().empty())
    first = &first->items().front();
  return first->tag() == Ir::Verbatim && first->str().starts_with('\n');
}

Breaks trim_body(Ir body) {
  TrimResult lead = trim_leading_breaks(body);
  TrimResult trail = trim_trailing_breaks(lead.layout);
  // A pinned break was not trimmed: it stands for the opening break, which must not be doubled.
  Ir opening = starts_with_pinned_break(trail.layout) ? Ir::empty()
               : lead.removed_blank_line              ? Ir::blank_line()
                                                      : Ir::hard_line();
  return {std::move(trail.layout), std::move(opening),
          trail.removed_blank_line ? Ir::blank_line() : Ir::hard_line()};
}

// Options written directly after `\begin{name}` of a statement-bodied environment, left by the
// parser in the body, go on the `\begin` line as its key-value argument; the body's flows leave
// them out.
void take_begin_options(const SyntaxNode& environment, EnvironmentParts& parts,
                        FormatContext& body_context) {
  if (parts.moved_count > 0 || parts.begin_comment || parts.picture_coordinates) return;
  std::optional<BeginOptions> options = begin_options(environment, parts.body, body_context);
  if (!options) return;
  parts.begin = Ir::concat(std::move(parts.begin), Ir::indent(std::move(options->layout)));
  body_context.skip_options = options->covered;
}

} // namespace

Ir format_environment_body(std::span<const SyntaxElement> elements, std::size_t moved_count,
                           const std::optional<SyntaxToken>& begin_comment,
                           const std::optional<SyntaxToken>& picture_coordinates,
                           const FormatContext& context) {
  if (picture_coordinates && !elements.empty() && elements.front().is_node()) {
    const SyntaxNode& paragraph = elements.front().node();
    // The coordinates, and a comment after them, are on the `\begin` line.
    const std::optional<SyntaxToken> comment =
        comment_after_coordinates(paragraph, *picture_coordinates);
    const tree::TextSize begin_line_end =
        comment ? comment->text_range().end() : picture_coordinates->text_range().end();
    std::vector<SyntaxElement> children;
    for (const SyntaxElement& child : node_children(paragraph)) {
      if (child.text_range().end() <= begin_line_end) continue;
      children.push_back(child);
    }
    std::vector<Ir> out;
    if (context.wrap == WrapMode::Preserve) {
      out = block_elements(children, context);
    } else {
      out.push_back(
          inline_flow(std::move(children), context, statement_body_kind(paragraph, context))
              .layout);
    }
    for (Ir& ir : block_elements(elements.subspan(1), context))
      out.push_back(std::move(ir));
    return Ir::concat(std::move(out));
  }
  // With a comment on the `\begin` line, that comment must not be laid out again.
  if (!begin_comment && moved_count > 0 && moved_count < elements.size()) {
    const SyntaxElement& next = elements[moved_count];
    if (is_node_of(next, SyntaxKind::PARAGRAPH) && context.wrap != WrapMode::Preserve &&
        !(context.dtx && is_doc_paragraph(next.node())) &&
        !overlaps_region(context.expl3_regions, node_range(next.node()))) {
      std::vector<SyntaxElement> flow(elements.begin(),
                                      elements.begin() + static_cast<std::ptrdiff_t>(moved_count));
      for (const SyntaxElement& child : node_children(next.node()))
        flow.push_back(child);
      std::vector<Ir> out;
      out.push_back(
          inline_flow(std::move(flow), context, statement_body_kind(next.node(), context)).layout);
      for (Ir& ir : block_elements(elements.subspan(moved_count + 1), context))
        out.push_back(std::move(ir));
      return Ir::concat(std::move(out));
    }
    if (is_node_of(next, SyntaxKind::MATH)) {
      std::vector<Ir> out;
      out.push_back(math_tokens(elements.first(moved_count), context, false));
      for (Ir& ir : block_elements(elements.subspan(moved_count), context))
        out.push_back(std::move(ir));
      return Ir::concat(std::move(out));
    }
  }
  if (begin_comment) {
    std::vector<Ir> out;
    std::size_t index = 0;
    push_without_comment(out, elements, index, *begin_comment, context);
    for (Ir& ir : block_elements(elements.subspan(index), context))
      out.push_back(std::move(ir));
    return Ir::concat(std::move(out));
  }
  return Ir::concat(block_elements(elements, context));
}

std::optional<Ir> format_environment(const SyntaxNode& environment, const FormatContext& context) {
  if (!has_begin(environment)) return std::nullopt;
  EnvironmentParts parts = format_arguments(environment, context);
  FormatContext body_context = line_before(context, parts.body, parts.body.size());
  take_begin_options(environment, parts, body_context);
  Breaks b = trim_body(format_environment_body(parts.body, parts.moved_count, parts.begin_comment,
                                               parts.picture_coordinates, body_context));
  const semantic::EnvironmentSignature* signature = environment_signature(environment, context);
  Ir inner;
  if (b.body.is_empty()) {
    inner = Ir::concat(std::move(parts.begin), Ir::hard_line(), std::move(parts.end));
  } else if (signature && signature->no_indent) {
    inner = Ir::concat(std::move(parts.begin), std::move(b.opening), std::move(b.body),
                       std::move(b.closing), std::move(parts.end));
  } else {
    inner = Ir::concat(std::move(parts.begin),
                       Ir::indent(Ir::concat(std::move(b.opening), std::move(b.body))),
                       std::move(b.closing), std::move(parts.end));
  }
  return Ir::concat(std::move(parts.prefix), std::move(inner));
}

std::optional<Ir> format_env_common(const SyntaxNode& environment, const FormatContext& context) {
  if (!has_begin(environment)) return std::nullopt;
  // A macrocode body is code whose line starts docstrip reads (guards, `%` lines): its lines
  // are laid out by the block flow as written, not re-broken after the `\begin` line.
  if (is_macrocode(environment)) return std::nullopt;
  EnvironmentParts parts = format_arguments(environment, context);
  // The margin and indentation in front of the `\end`, on its line.
  std::size_t keep = parts.body.size();
  bool doc_trivia = false;
  while (keep > 0) {
    const SyntaxElement& e = parts.body[keep - 1];
    const SyntaxKind kind = e.is_token() ? kind_of(e) : SyntaxKind::ROOT;
    if (!e.is_token() || (kind != SyntaxKind::DOC_MARGIN && kind != SyntaxKind::GUARD &&
                          kind != SyntaxKind::WHITESPACE)) {
      break;
    }
    doc_trivia = doc_trivia || kind != SyntaxKind::WHITESPACE;
    --keep;
  }
  Ir tail;
  std::span<const SyntaxElement> body(parts.body);
  if (doc_trivia) {
    tail = Ir::concat(block_elements(body.subspan(keep), context));
    body = body.first(keep);
  }
  FormatContext body_context = line_before(context, body, body.size());
  take_begin_options(environment, parts, body_context);
  Breaks b = trim_body(format_environment_body(body, std::min(parts.moved_count, body.size()),
                                               parts.begin_comment, std::nullopt, body_context));
  Ir inner;
  if (b.body.is_empty() && tail.is_empty()) {
    inner = Ir::concat(std::move(parts.begin), Ir::hard_line(), std::move(parts.end));
  } else if (b.body.is_empty()) {
    inner = Ir::concat(std::move(parts.begin), std::move(b.closing), std::move(tail),
                       std::move(parts.end));
  } else {
    inner = Ir::concat(std::move(parts.begin), std::move(b.opening), std::move(b.body),
                       std::move(b.closing), std::move(tail), std::move(parts.end));
  }
  return Ir::concat(std::move(parts.prefix), std::move(inner));
}

} // namespace quorvel::formatter::core

/*
 * Walks the children of a block, or a given list of elements, and turns them into a flat list of
 * layout pieces. Nodes go to `format_node`, and runs of blanks and line breaks become one piece of
 * spacing. The position `next` is shared by reference, so that handling one token can also use up
 * the tokens after it. `paragraph_preserve` is a separate walk with its own rule for spaces.
 */
#include "formatter/block_flow.hpp"

#include "formatter/dispatch.hpp"
#include "formatter/doc_tests.hpp"
#include "formatter/regions.hpp"
#include "formatter/token_ir.hpp"
#include "formatter/trivia_run.hpp"

namespace quorvel::formatter::core {

namespace {

// Skips the WHITESPACE tokens from `next` on.
template <class Source>
void skip_whitespace(const Source& source, std::size_t& next) {
  while (next < source.size() && is_token_of(source.at(next), SyntaxKind::WHITESPACE))
    ++next;
}

// The number of line breaks alone decides: with none the spaces are kept, one gives a plain break,
// and two or more shrink to a single blank line.
Ir run_layout(const TriviaRun& run) {
  if (run.newlines == 0) return Ir::verbatim(run.spacing.text());
  if (run.newlines == 1) return Ir::hard_line();
  return Ir::blank_line();
}

// One token of the flow (and the trivia run it starts), appended to `out`. Kept out of the
// loop's frame, which is on the stack once per level of a deep tree.
template <class Source>
[[gnu::noinline]] void flow_token(const Source& source, std::size_t& next, const SyntaxToken& token,
                                  const FormatContext& context, std::vector<Ir>& out) {
  const SyntaxKind kind = kind_of(token);
  // These margins are written by the enclosing or the following block. The spaces after the margin
  // go with it, or they would be left over in front of the block.
  if (kind == SyntaxKind::DOC_MARGIN &&
      (context.margins_absorbed || margin_dropped_for_block(token, context))) {
    skip_whitespace(source, next);
    return;
  }
  if (is_trivia_run_kind(kind)) {
    // Only this token is used up; the rest of the run comes back through the loop and is copied
    // token by token, so nothing in the region is collapsed.
    if (within_region(context.off_regions, token.text_range())) {
      out.push_back(Ir::verbatim(token.text()));
      return;
    }
    const bool document_start = token.offset() == 0;
    const TriviaRun run = take_trivia_run(token, source, next);
    // The spaces that start the document are dropped (a line break there stays).
    if (!(document_start && run.newlines == 0)) out.push_back(run_layout(run));
    return;
  }
  // The reflowed paragraph writes the margin itself, so putting it out here as well would double
  // it. In preserve mode this is not tried and the margin is laid out as a token.
  if (context.wrap != WrapMode::Preserve && kind == SyntaxKind::DOC_MARGIN &&
      margin_before_reflowed_paragraph(token, context)) {
    skip_whitespace(source, next);
    return;
  }
  out.push_back(token_ir(token, context));
}

template <class Source>
std::vector<Ir> block_flow(const Source& source, std::size_t next, const FormatContext& context) {
  std::vector<Ir> out;
  while (next < source.size()) {
    // `next` already points past the element when it is handled, as the skipping and run-taking in
    // `flow_token` expect.
    const SyntaxElement element = source.at(next++);
    if (element.is_node()) {
      out.push_back(format_node(element.node(), context));
    } else {
      flow_token(source, next, element.token(), context, out);
    }
  }
  return out;
}

} // namespace

std::vector<Ir> block_elements(const SyntaxNode& parent, const FormatContext& context) {
  return block_flow(ChildSource(parent), 0, context);
}

std::vector<Ir> block_elements(const SyntaxNode& parent, std::size_t first,
                               const FormatContext& context) {
  return block_flow(ChildSource(parent), first, context);
}

std::vector<Ir> block_elements(std::span<const SyntaxElement> elements,
                               const FormatContext& context) {
  return block_flow(SpanSource(elements), 0, context);
}

std::vector<Ir> paragraph_preserve(std::vector<SyntaxElement> elements,
                                   const FormatContext& context) {
  const SpanSource source(elements);
  std::vector<Ir> out;
  std::size_t next = 0;
  while (next < source.size()) {
    const SyntaxElement& element = source.at(next++);
    if (element.is_node()) {
      out.push_back(format_node(element.node(), context));
      continue;
    }
    const SyntaxToken& token = element.token();
    if (!is_trivia_run_kind(kind_of(token))) {
      // No margin is dropped in this walk: every token that is not a blank or a line break is laid
      // out.
      out.push_back(token_ir(token, context));
      continue;
    }
    // Copied text stays as written: white space of a format-off region is not collapsed.
    if (within_region(context.off_regions, token.text_range())) {
      out.push_back(Ir::verbatim(token.text()));
      continue;
    }
    const bool document_start = token.offset() == 0;
    const TriviaRun run = take_trivia_run(token, source, next);
    if (run.newlines == 0) {
      // Spaces between words shrink to one, where `block_flow` would keep their text; three spaces
      // become a single one. At the start of the document they are dropped.
      if (!document_start) out.push_back(Ir::verbatim(" "));
    } else {
      out.push_back(run_layout(run));
    }
  }
  return out;
}

} // namespace quorvel::formatter::core

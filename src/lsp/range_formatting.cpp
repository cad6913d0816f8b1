/*
 * Works out which stretch of a LaTeX document a format request rewrites, formats that stretch, and
 * reduces the difference to line edits. format_range_edits takes the stretch from format_cover and
 * works in byte offsets until the mapper turns the finished edits into protocol positions.
 * on_type_applies is a separate test on the tree and text that does no formatting itself. The tree
 * and the text have to belong to the same version of the document, since offsets from one index
 * the other.
 */
#include "lsp/range_formatting.hpp"

#include "latex/core.hpp"
#include "lsp/line_edits.hpp"
#include "syntax/latex/nodes.hpp"

namespace quorvel::lsp {

namespace {

using syntax::SyntaxKind;

// A non-empty range is half-open, an empty one touches both ends. With nodes [0, 5) and [5, 9),
// the range [5, 7) meets the second alone, while a bare cursor at 5 meets both.
bool meets(tree::TextRange node, std::uint32_t start, std::uint32_t end) {
  if (start == end) return node.start() <= start && start <= node.end();
  return node.start() < end && start < node.end();
}

bool is_document(const tree::SyntaxNode& node) {
  if (syntax::kind_of_node(node) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<std::string> name = syntax::Environment::name(node);
  return name && *name == "document";
}

// A paragraph of the root that holds the `document` environment.
bool holds_document(const tree::SyntaxNode& node) {
  if (syntax::kind_of_node(node) != SyntaxKind::PARAGRAPH) return false;
  for (const tree::SyntaxNode& child : node.children()) {
    if (is_document(child)) return true;
  }
  return false;
}

// What one taken child of the root adds to the cover.
tree::TextRange contribution(const tree::SyntaxNode& child, std::uint32_t start,
                             std::uint32_t end) {
  const tree::TextRange whole = child.text_range();
  if (!is_document(child)) return whole;
  const std::optional<tree::SyntaxNode> begin = syntax::first_begin(child);
  const std::optional<tree::SyntaxNode> last = syntax::first_end(child);
  // Without both a `\begin` and an `\end` the body has no known bounds, so the environment is
  // taken as a unit.
  if (!begin || !last) return whole;
  // With `\begin` ending at 40 and `\end` starting at 90, the range [40, 60) stays in the body,
  // but [39, 60) touches the `\begin` and takes the whole environment. A selection running from
  // the preamble into the body does so too.
  if (start < begin->text_range().end() || end > last->text_range().start()) return whole;
  std::optional<tree::TextRange> inner;
  for (const tree::SyntaxNode& node : child.children()) {
    const SyntaxKind kind = syntax::kind_of_node(node);
    // An empty range at the very end of `\begin` still meets that node, because ends are included.
    // Without this skip the cover would grow over the delimiter.
    if (kind == SyntaxKind::BEGIN || kind == SyntaxKind::END) continue;
    if (!meets(node.text_range(), start, end)) continue;
    inner = inner ? inner->cover(node.text_range()) : node.text_range();
  }
  return inner ? *inner : whole;
}

} // namespace

std::optional<tree::TextRange> format_cover(const tree::SyntaxNode& root, std::uint32_t start,
                                            std::uint32_t end) {
  std::optional<tree::TextRange> cover;
  const auto take = [&](const tree::SyntaxNode& node) {
    if (!meets(node.text_range(), start, end)) return;
    const tree::TextRange part = contribution(node, start, end);
    // Parts are joined into one span, gaps included: [10, 20) and [25, 40) give [10, 40).
    cover = cover ? cover->cover(part) : part;
  };
  for (const tree::SyntaxNode& child : root.children()) {
    // The preamble and the `document` environment form one paragraph of the tree, whose
    // elements the formatter lays out as top-level elements: so are they taken here, else a
    // range in the body would reformat the whole document.
    if (holds_document(child)) {
      for (const tree::SyntaxNode& element : child.children())
        take(element);
    } else {
      take(child);
    }
  }
  return cover;
}

std::optional<std::vector<TextEdit>>
format_range_edits(const tree::SyntaxNode& root, std::string_view text, std::uint32_t start,
                   std::uint32_t end, const formatter::LayoutOptions& layout,
                   const semantic::SignatureDb& signatures,
                   const formatter::core::ProseOptions& prose, bool documented_source,
                   const text::PositionMapper& mapper) {
  const std::optional<tree::TextRange> cover = format_cover(root, start, end);
  // Keeps the substr below within the text if the tree reaches further than the text does.
  if (!cover || cover->end() > text.size()) return std::nullopt;
  const formatter::core::FormatResult formatted = formatter::core::format_range(
      root, layout, signatures, cover->start(), cover->end(), prose, documented_source);
  // An empty result counts as a refusal; taken as output, it would replace the whole stretch with
  // nothing.
  if (!formatted || formatted->empty()) return std::nullopt;
  const std::string_view old_text = text.substr(cover->start(), cover->len());
  std::vector<TextEdit> edits;
  if (*formatted == old_text) return edits;
  // The old text is a slice, so its start goes along as the base: the mapper expects offsets in
  // the whole document.
  for (ByteEdit& edit : line_edits(old_text, *formatted, cover->start())) {
    edits.push_back(TextEdit{Range{mapper.position_of(edit.start), mapper.position_of(edit.end)},
                             std::move(edit.text)});
  }
  return edits;
}

bool on_type_applies(const tree::SyntaxNode& root, std::string_view text, std::uint32_t offset) {
  const tree::SyntaxNode::TokenAtOffset at = root.token_at_offset(offset);
  if (at.is_none()) return false;
  // Between two tokens the left one is the token just completed. If the offset lies inside a
  // token, that token ends later and the next check rejects it.
  const tree::SyntaxToken& brace = at.left();
  if (brace.text_range().end() != offset) return false;
  if (syntax::kind_of_token(brace) != SyntaxKind::R_BRACE) return false;
  const tree::SyntaxNode& group = brace.parent();
  if (!group) return false;
  tree::SyntaxNode examined = group;
  if (const std::optional<tree::SyntaxNode> outer = group.parent()) {
    const SyntaxKind kind = syntax::kind_of_node(*outer);
    if (kind == SyntaxKind::BEGIN) return false;
    // The brace closes the name in `\end{...}`, a group that by itself would rarely span lines, so
    // the environment is measured instead. An `\end` whose parent is not an environment is
    // measured alone.
    if (kind == SyntaxKind::END) {
      const std::optional<tree::SyntaxNode> environment = outer->parent();
      examined = environment && syntax::kind_of_node(*environment) == SyntaxKind::ENVIRONMENT
                     ? *environment
                     : *outer;
    }
  }
  const tree::TextRange range = examined.text_range();
  if (range.end() > text.size()) return false;
  // The newline has to be inside the examined node: "{a}" gives false even when its command began
  // on an earlier line.
  return text.substr(range.start(), range.len()).find('\n') != std::string_view::npos;
}

} // namespace quorvel::lsp

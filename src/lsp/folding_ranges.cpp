/*
 * Turns the syntax tree of an open LaTeX document into the line ranges an editor can collapse.
 * Three passes walk the same tree and append to one vector in turn, so the result is grouped by
 * pass rather than sorted by line, and ranges may nest. Each pass drops a candidate that would
 * start and end on the same line. The mapper must belong to the text the tree was parsed from, or
 * the lines will be wrong.
 */
#include "lsp/folding_ranges.hpp"

#include "lsp/open_document_tree.hpp"
#include "semantic/outline.hpp"
#include "syntax/latex/nodes.hpp"

namespace quorvel::lsp {

namespace {

using semantic::OutlineItem;
using syntax::SyntaxKind;

std::uint32_t line_of(const text::PositionMapper& mapper, tree::TextSize offset) {
  return static_cast<std::uint32_t>(mapper.line_of(offset));
}

// A section folds from its title's line to the line of its last character, which lies just
// before the next heading of its level or above.
void section_folds(const tree::SyntaxNode& root, const text::PositionMapper& mapper,
                   std::vector<FoldingRange>& out) {
  const std::vector<OutlineItem> items = semantic::document_symbols(root);
  // An explicit stack replaces recursion. Pushing in reverse makes the pops come in outline order,
  // each item before its children. The pointers refer into `items`, which must stay unchanged
  // during the walk.
  std::vector<const OutlineItem*> pending;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    pending.push_back(&*it);
  while (!pending.empty()) {
    const OutlineItem& item = *pending.back();
    pending.pop_back();
    // An empty range has no last character, and `end() - 1` would name a byte before it.
    if (item.kind == semantic::OutlineItemKind::Section && !item.range.is_empty()) {
      const std::uint32_t start = line_of(mapper, item.selection_range.start());
      const std::uint32_t end = line_of(mapper, item.range.end() - 1);
      if (start < end) out.push_back({start, end, std::nullopt});
    }
    // Children are visited whatever the item's kind, so a section below another kind of item still
    // folds.
    for (auto it = item.children.rbegin(); it != item.children.rend(); ++it)
      pending.push_back(&*it);
  }
}

void environment_folds(const tree::SyntaxNode& root, const text::PositionMapper& mapper,
                       std::vector<FoldingRange>& out) {
  for (const tree::SyntaxNode& node : root.descendants()) {
    if (syntax::kind_of_node(node) != SyntaxKind::ENVIRONMENT) continue;
    // Should anything in the node precede its begin, the fold still starts on the begin's line.
    const std::optional<tree::SyntaxNode> begin = syntax::first_begin(node);
    const std::uint32_t start = line_of(mapper, begin ? begin->offset() : node.offset());
    const std::uint32_t end = line_of(mapper, node.text_range().end());
    if (end > start) out.push_back({start, end, std::nullopt});
  }
}

// Runs of two or more lines that hold nothing but a comment (after blanks).
void comment_folds(const tree::SyntaxNode& root, const text::PositionMapper& mapper,
                   std::vector<FoldingRange>& out) {
  std::vector<std::uint32_t> lines;
  bool line_has_content = false;
  for (const auto& event : root.preorder_with_tokens()) {
    // Only tokens matter here, so comments at different depths of the tree can form one run.
    if (!event.is_enter() || !event.item.is_token()) continue;
    const tree::SyntaxToken& token = event.item.token();
    switch (syntax::kind_of_token(token)) {
    case SyntaxKind::NEWLINE:
      line_has_content = false;
      break;
    case SyntaxKind::WHITESPACE:
      break;
    case SyntaxKind::COMMENT:
      // A comment after text on its line is not recorded, and so that line breaks a run.
      if (!line_has_content) lines.push_back(line_of(mapper, token.offset()));
      break;
    default:
      line_has_content = true;
      break;
    }
  }
  for (std::size_t first = 0; first < lines.size();) {
    std::size_t last = first;
    while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1)
      ++last;
    if (last > first) out.push_back({lines[first], lines[last], std::string("comment")});
    first = last + 1;
  }
}

} // namespace

void to_json(Json& json, const FoldingRange& range) {
  json = Json{{"startLine", range.start_line}, {"endLine", range.end_line}};
  // Without a kind the key is left out, not written as null.
  if (range.kind) json["kind"] = *range.kind;
}

std::vector<FoldingRange> compute_folding_ranges(const tree::SyntaxNode& root,
                                                 const text::PositionMapper& mapper) {
  std::vector<FoldingRange> folds;
  section_folds(root, mapper, folds);
  environment_folds(root, mapper, folds);
  comment_folds(root, mapper, folds);
  return folds;
}

Json folding_ranges(const incremental::Snapshot& snapshot, const DocumentRequest& request) {
  if (request.kind == discovery::FileKind::Bib) return Json::array();
  return compute_folding_ranges(plain_latex_tree(snapshot, request), request.buffer->mapper());
}

} // namespace quorvel::lsp

/*
 * Finds the ranges to highlight for a cursor position and converts them to protocol ranges.
 * `document_highlight` turns the request's position into a byte offset, and `highlights_at` asks
 * the semantic model for a label or citation key there. If there is one, the model's lists are
 * scanned for equal names; if not, `environment_highlights` looks in the syntax tree for a
 * surrounding `\begin` or `\end`.
 */
#include "lsp/document_highlight.hpp"

#include "discovery/file_kind.hpp"
#include "lsp/cursor_tokens.hpp"
#include "lsp/document_view.hpp"
#include "lsp/location.hpp"
#include "lsp/reference_at.hpp"
#include "lsp/request_position.hpp"
#include "syntax/latex/nodes.hpp"

namespace quorvel::lsp {

void to_json(Json& json, const DocumentHighlight& highlight) {
  json = Json{{"range", highlight.range}, {"kind", static_cast<int>(highlight.kind)}};
}

std::vector<tree::TextRange> environment_highlights(const tree::SyntaxNode& root,
                                                    std::size_t offset) {
  // An offset can touch more than one token, so each is tried in turn and the first that lies in a
  // `\begin` or `\end` decides.
  const auto tokens = tokens_at(root, offset);
  std::optional<tree::SyntaxNode> delimiter;
  for (const auto& token : tokens)
    if ((delimiter = enclosing_node(token, syntax::SyntaxKind::BEGIN, syntax::SyntaxKind::END)))
      break;
  if (!delimiter) return {};

  std::vector<tree::TextRange> ranges;
  const auto parent = delimiter->parent();
  if (parent && parent->raw_kind() == syntax::to_raw(syntax::SyntaxKind::ENVIRONMENT)) {
    // Only direct children are visited. In `\begin{a}\begin{b}\end{b}\end{a}` with the cursor on
    // the outer `\begin`, the `b` pair sits in its own environment node, so just the two `a` names
    // are returned.
    for (const auto& child : parent->children()) {
      const auto kind = child.raw_kind();
      if (kind != syntax::to_raw(syntax::SyntaxKind::BEGIN) &&
          kind != syntax::to_raw(syntax::SyntaxKind::END))
        continue;
      // `End::name_range` is used for both delimiter kinds; a delimiter without a name range adds
      // nothing.
      if (const auto range = syntax::End::name_range(child)) ranges.push_back(*range);
    }
    return ranges;
  }
  if (const auto range = syntax::End::name_range(*delimiter)) ranges.push_back(*range);
  return ranges;
}

std::vector<DocumentHighlight> highlights_at(const incremental::Snapshot& snapshot,
                                             std::string_view path, const TextBuffer& buffer,
                                             std::size_t offset) {
  if (discovery::file_kind_from_path_opt(std::filesystem::path(path)) == discovery::FileKind::Bib)
    return {};
  const auto view = document_view(snapshot, path, buffer.shared());
  const auto& mapper = buffer.mapper();
  std::vector<DocumentHighlight> highlights;
  auto add = [&](tree::TextRange range, HighlightKind kind) {
    highlights.push_back(DocumentHighlight{range_of(mapper, range), kind});
  };
  const auto target = highlight_target_at(*view.model, offset);
  if (!target) {
    for (const auto range : environment_highlights(view.root, offset))
      add(range, HighlightKind::Text);
    return highlights;
  }
  const auto& model = *view.model;
  if (target->kind == HighlightTarget::Kind::Label) {
    // Results are grouped, not sorted by position: a key with one label and two references gives
    // one Write, then two Reads, even if a reference comes first in the text. A label defined
    // twice gives two Writes.
    for (const auto& label : model.labels)
      if (label.key.view() == target->name) add(label.key_range, HighlightKind::Write);
    for (const auto& reference : model.references)
      if (reference.key.view() == target->name) add(reference.key_range, HighlightKind::Read);
  } else {
    for (const auto& citation : model.citations)
      if (citation.key.view() == target->name) add(citation.key_range, HighlightKind::Read);
  }
  return highlights;
}

Json document_highlight(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                        const Json& params) {
  try {
    // Reading the position is inside the `try` as well, but only a cancellation is turned into an
    // empty array.
    const auto offset = request.buffer->offset_of(request_position(params));
    Json result = Json::array();
    for (const auto& highlight :
         highlights_at(snapshot, request.path.string(), *request.buffer, offset))
      result.push_back(highlight);
    return result;
  } catch (const incremental::Cancelled&) {
    return Json::array();
  }
}

} // namespace quorvel::lsp

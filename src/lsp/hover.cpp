/*
 * Answers a hover request by narrowing in steps: hover turns the request's position into a byte
 * offset, hover_in_snapshot picks the analysis that fits the open text, and hover_at asks the
 * target finders in turn. The byte range that comes back is mapped to editor positions through the
 * same buffer that gave the offset, so both conversions see one text. A step that finds nothing
 * ends the search, and the client gets a JSON null.
 */
#include "lsp/hover.hpp"

#include "lsp/hover_targets.hpp"
#include "lsp/request_position.hpp"

#include <limits>

namespace quorvel::lsp {

void to_json(Json& json, const Hover& hover) {
  json =
      Json{{"contents", {{"kind", "markdown"}, {"value", hover.markdown}}}, {"range", hover.range}};
}

Json hover(const incremental::Snapshot& snapshot, const DocumentRequest& request,
           const Json& params, const BuildSettings& build) {
  const std::size_t offset = request.buffer->offset_of(request_position(params));
  std::optional<Hover> found = hover_in_snapshot(snapshot, request, offset, build);
  if (!found) return nullptr;
  return *found;
}

std::optional<Hover> hover_in_snapshot(const incremental::Snapshot& snapshot,
                                       const DocumentRequest& request, std::size_t offset,
                                       const BuildSettings& build) {
  // A bibliography has no LaTeX to hover over.
  if (request.kind == discovery::FileKind::Bib) return std::nullopt;
  const TextBuffer& buffer = *request.buffer;
  // The project's results name documents by their normal path.
  const std::string path = incremental::IncrementalDb::normalize_path(request.path.string());
  // The database's analysis serves only when it was made of the text the editor shows.
  const incremental::SharedText stored = snapshot.text(path);
  // The pointer test recognises a shared text without reading it; equal contents behind different
  // pointers still count as current.
  const bool current = stored && (stored == buffer.shared() || *stored == buffer.text());
  std::shared_ptr<const incremental::LatexFacts> facts =
      current ? snapshot.latex(path) : snapshot.latex_of_text(path, buffer.shared());
  if (!facts) return std::nullopt;
  const semantic::SignatureDb signatures =
      current ? snapshot.scope_signatures(path) : facts->signatures;

  // The document borrows the model inside facts and the local signatures, so both must stay alive
  // until hover_at returns.
  const HoverDocument document{snapshot, facts->root(), facts->model, signatures, path, build};
  std::optional<HoverText> text = hover_at(document, offset);
  if (!text) return std::nullopt;
  const text::PositionMapper& mapper = buffer.mapper();
  return Hover{std::move(text->markdown), Range{mapper.position_of(text->range.start()),
                                                mapper.position_of(text->range.end())}};
}

std::optional<HoverText> hover_at(const HoverDocument& document, std::size_t offset) {
  // Clamped before narrowing: an offset too large for TextSize would otherwise wrap to a small one
  // and hit an unrelated token.
  const auto at = static_cast<tree::TextSize>(
      std::min<std::size_t>(offset, std::numeric_limits<tree::TextSize>::max()));
  hover_targets::Candidates candidates;
  const auto tokens = document.root.token_at_offset(at);
  if (!tokens.is_none()) {
    candidates.push_back(tokens.left());
    if (tokens.kind() == tree::SyntaxNode::TokenAtOffset::Kind::Between) {
      candidates.push_back(tokens.right());
    }
  }

  using hover_targets::Decision;
  Decision decision = hover_targets::package_metadata(candidates, document.model);
  // A decision that applies without a text ends the chain too: an unknown command shows nothing
  // instead of falling through to a citation or label around it.
  if (!decision.applies) {
    decision = hover_targets::command_or_environment(candidates, document.signatures);
  }
  if (!decision.applies) decision = hover_targets::package_name(candidates, at);
  if (!decision.applies) decision = hover_targets::citation(document, at);
  if (!decision.applies) decision = hover_targets::label(document, at);
  return std::move(decision.text);
}

} // namespace quorvel::lsp

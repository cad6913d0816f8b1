/*
 * Finds what a cursor offset refers to by scanning the lists of the semantic model in order,
 * without looking at the syntax tree. reference_at tests the range of the whole command and
 * collects every hit, while highlight_target_at tests the range of the name and stops at the
 * first.
 */
#include "lsp/reference_at.hpp"

#include "lsp/cursor_tokens.hpp"

namespace quorvel::lsp {

ReferenceAtCursor reference_at(const semantic::SemanticModel& model, std::size_t offset) {
  const auto at = tree_offset(offset);
  ReferenceAtCursor result;
  for (const auto& reference : model.references)
    if (reference.range.contains_inclusive(at)) result.names.push_back(reference.key.str());
  // Citations are scanned only when no label reference was hit, so the names in one result are of
  // a single kind.
  if (!result.names.empty()) {
    result.kind = ReferenceAtCursor::Kind::Labels;
    return result;
  }
  for (const auto& citation : model.citations)
    if (citation.range.contains_inclusive(at)) result.names.push_back(citation.key.str());
  if (!result.names.empty()) result.kind = ReferenceAtCursor::Kind::Citations;
  return result;
}

std::optional<HighlightTarget> highlight_target_at(const semantic::SemanticModel& model,
                                                   std::size_t offset) {
  const auto at = tree_offset(offset);
  for (const auto& reference : model.references)
    if (reference.key_range.contains_inclusive(at))
      return HighlightTarget{HighlightTarget::Kind::Label, reference.key.str(),
                             reference.key_range};
  for (const auto& citation : model.citations)
    if (citation.key_range.contains_inclusive(at))
      return HighlightTarget{HighlightTarget::Kind::Citation, citation.key.str(),
                             citation.key_range};
  // A definition yields the same kind as a reference to it, so the caller gets an equal kind and
  // name from either end.
  for (const auto& label : model.labels)
    if (label.key_range.contains_inclusive(at))
      return HighlightTarget{HighlightTarget::Kind::Label, label.key.str(), label.key_range};
  return std::nullopt;
}

} // namespace quorvel::lsp

/*
 * Finds the name under the cursor that a rename would change and returns its range and current
 * text. The request's position becomes a byte offset in the open buffer, the lookup runs on that
 * offset, and the mapper turns the byte range found back into protocol positions. An empty lookup
 * becomes a null answer.
 */
#include "lsp/prepare_rename.hpp"

#include "discovery/file_kind.hpp"
#include "lsp/document_view.hpp"
#include "lsp/location.hpp"
#include "lsp/reference_at.hpp"
#include "lsp/references.hpp"
#include "lsp/rename.hpp"
#include "lsp/request_position.hpp"
#include "lsp/symbol_at.hpp"
#include "semantic/define/definitions.hpp"

namespace quorvel::lsp {

std::optional<RenameableName> prepare_rename_at(const incremental::Snapshot& snapshot,
                                                std::string_view path, const TextBuffer& buffer,
                                                std::size_t offset) {
  const auto& mapper = buffer.mapper();
  // The path alone decides the branch: a `.bib` document is searched for entry keys only and never
  // reaches the LaTeX lookups below.
  if (discovery::file_kind_from_path_opt(std::filesystem::path(path)) == discovery::FileKind::Bib) {
    const auto entry = bib_entry_at(snapshot, path, buffer.shared(), offset);
    if (!entry) return std::nullopt;
    return RenameableName{range_of(mapper, entry->range), entry->key};
  }
  const auto view = document_view(snapshot, path, buffer.shared());
  // Labels and cite keys are tried first, so definitions are collected only when none lies at the
  // offset.
  if (const auto target = highlight_target_at(*view.model, offset))
    return RenameableName{range_of(mapper, target->range), target->name};
  const auto definitions = semantic::define::collect_definitions(view.root);
  const auto symbol = symbol_at(view.root, offset, definitions);
  // A command or environment that is not user-defined is turned down here, so the client gets null
  // instead of a range.
  if (!symbol || !is_user_defined(snapshot, view.path, definitions, *symbol)) return std::nullopt;
  return RenameableName{range_of(mapper, symbol->range), symbol->name};
}

Json prepare_rename(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                    const Json& params) {
  // Only cancellation becomes null; other exceptions pass to the caller.
  try {
    const auto offset = request.buffer->offset_of(request_position(params));
    const auto name = prepare_rename_at(snapshot, request.path.string(), *request.buffer, offset);
    if (!name) return nullptr;
    return Json{{"range", name->range}, {"placeholder", name->placeholder}};
  } catch (const incremental::Cancelled&) {
    return nullptr;
  }
}

} // namespace quorvel::lsp

#pragma once

#include "database/database.hpp"
#include "lsp/edit_map.hpp"
#include "lsp/messages.hpp"
#include "lsp/references.hpp"
#include "lsp/request.hpp"
#include "lsp/symbol_at.hpp"
#include "project/citations.hpp"
#include "project/labels.hpp"
#include "semantic/define/definitions.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// textDocument/rename: a WorkspaceEdit of `changes` that renames, across the project, the
// label, cite key, entry key or user-defined command or environment at the request's position
// to `newName`; null when nothing there can be renamed, the new name is refused, or the
// computation is cancelled.
Json rename(const incremental::Snapshot& snapshot, const DocumentRequest& request,
            const Json& params);

// The edits of that rename, not yet normalised; empty when there is nothing to do.
EditMap rename_edits(const incremental::Snapshot& snapshot, std::string_view path,
                     const std::string& new_name, const TextBuffer& buffer, std::size_t offset);

// Whether a new command name (without backslash) may replace `old_name`: ASCII letters, and
// those of `@`, `:` and `_` that the old name holds too.
bool is_valid_command_name(std::string_view new_name, std::string_view old_name);

// Whether the document or one of its related documents defines the symbol.
bool is_user_defined(const incremental::Snapshot& snapshot, std::string_view path,
                     std::span<const semantic::define::Definition> definitions,
                     const SymbolAtCursor& symbol);

// Each adds its edits to `edits`, ranges converted with the encoding.
void rename_label(EditMap& edits, const incremental::Snapshot& snapshot,
                  const project::ResolvedLabels& labels, std::string_view path,
                  std::string_view name, const std::string& new_name,
                  text::PositionEncoding encoding);
void rename_citation(EditMap& edits, const incremental::Snapshot& snapshot,
                     const project::ResolvedCitations& citations, std::string_view path,
                     CitationSource source, const std::vector<std::string>& keys,
                     const std::string& new_name, text::PositionEncoding encoding);
void rename_bib_keys(EditMap& edits, const incremental::Snapshot& snapshot,
                     std::string_view bib_path, const std::vector<std::string>& keys,
                     const std::string& new_name, text::PositionEncoding encoding);
void rename_command(EditMap& edits, const incremental::Snapshot& snapshot, std::string_view path,
                    std::string_view old_name, const std::string& new_name,
                    text::PositionEncoding encoding);
void rename_environment(EditMap& edits, const incremental::Snapshot& snapshot,
                        std::string_view path, const SymbolAtCursor& symbol,
                        const std::string& new_name, text::PositionEncoding encoding);

} // namespace quorvel::lsp

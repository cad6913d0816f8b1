#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/protocol.hpp"
#include "lsp/request.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::lsp {

// textDocument/prepareRename: `{range, placeholder}` of the name a rename at the request's
// position would change, or null when nothing there can be renamed or on cancellation.
Json prepare_rename(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                    const Json& params);

struct RenameableName {
  Range range;
  std::string placeholder;
};

// The name at a byte offset of the open document that a rename would change: an entry key of a
// `.bib` document; a label or cite key; the name of a user-defined command (after its
// backslash) or environment.
std::optional<RenameableName> prepare_rename_at(const incremental::Snapshot& snapshot,
                                                std::string_view path, const TextBuffer& buffer,
                                                std::size_t offset);

} // namespace quorvel::lsp

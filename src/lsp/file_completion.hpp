#pragma once

#include "lsp/completion_context.hpp"
#include "lsp/completion_item.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// The folders and the files of the kind's extensions that a file-name argument can continue
// with: the entries of the document's directory, or of the folder that the prefix names up to
// its last "/", whose names start with the rest of the prefix; hidden entries are left out.
// Nothing without a document path (a document that is no local file) or when the folder cannot
// be listed. Items keep the order of the listing.
std::vector<CompletionItem>
file_completion_items(const std::optional<std::filesystem::path>& document_path,
                      std::string_view prefix, FileCompletionKind kind);

} // namespace quorvel::lsp

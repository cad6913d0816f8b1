#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "semantic/signature.hpp"

#include <string_view>

// completionItem/resolve: the detail and Markdown documentation of a citation, command or
// environment item, found through the resolve data that completion put into the item.
namespace quorvel::lsp {

// The answer of completionItem/resolve: the item with its detail and documentation filled in,
// or the item as it came when its data names nothing the database knows (or the database changed
// meanwhile).
Json completion_resolve(const incremental::Snapshot& snapshot, const Json& item);

// The item with `detail` and `documentation` replaced when its data names a target that the
// snapshot knows, everything else untouched; unchanged otherwise.
Json resolve_completion_item(const incremental::Snapshot& snapshot, Json item);

// The signatures in scope in a file: the database's when it has the file, else none (the
// lookups still find the built-in ones).
semantic::SignatureDb signatures_for_file(const incremental::Snapshot& snapshot,
                                          std::string_view path);

} // namespace quorvel::lsp

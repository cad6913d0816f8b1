#pragma once

#include "declarations/resolved.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <filesystem>

namespace quorvel::project::include_scan {

// The signatures to format a file's document with: the run's declarations together with the
// definitions of the local files that the document loads, found from the file's directory.
// Never fails; files that cannot be read or parsed are passed over.
//
// Following the loaded files needs the project model's edges of a tree, which are not part of
// this build yet: until then only the run's declarations are returned (the document's own
// definitions are merged by the formatter itself).
semantic::SignatureDb collect(const tree::SyntaxNode& root, const std::filesystem::path& path,
                              const declarations::ResolvedDeclarations& run);

} // namespace quorvel::project::include_scan

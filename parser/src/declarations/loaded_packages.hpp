#pragma once

#include "declarations/parse_declarations.hpp"
#include "tree/cursor.hpp"

#include <string_view>

// The verbatim environments that the installed packages a document loads make known: a
// `\usepackage` or `\RequirePackage` of a package with rows in the per-package table makes its
// environments the document's own verbatim environments, as if the document had defined them.
namespace quorvel::declarations {

// Adds the environments of every package that the tree loads; the ones already in the set (the
// document's own definitions) keep their arguments. `text` is the root's text, byte for byte:
// only the places where it names a loading command are looked up in the tree. Never fails.
void add_loaded_package_environments(const tree::SyntaxNode& root, std::string_view text,
                                     ParseDeclarations& declarations);

} // namespace quorvel::declarations

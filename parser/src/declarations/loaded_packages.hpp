#pragma once

#include "declarations/parse_declarations.hpp"
#include "semantic/define/text_facts.hpp"
#include "tree/cursor.hpp"

#include <string_view>

// The verbatim environments that the installed packages a document loads make known: a
// `\usepackage` or `\RequirePackage` of a package with rows in the per-package table makes its
// environments the document's own verbatim environments, as if the document had defined them.
namespace quorvel::declarations {

// Adds the environments of every package that the tree loads. The document's own definition of
// a name wins, verbatim or not: the ones already in the set keep their arguments, and a name the
// document defines as an ordinary environment is not added. `text` is the root's text, byte for
// byte: only the places where it names a loading command are looked up in the tree, and the
// document's signatures are scanned only when a package adds something. `facts`, when given,
// describe the text and keep the signatures for a later scan of the same tree. Never fails.
void add_loaded_package_environments(const tree::SyntaxNode& root, std::string_view text,
                                     ParseDeclarations& declarations,
                                     semantic::define::TextFacts* facts = nullptr);

} // namespace quorvel::declarations

#pragma once

#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

namespace quorvel::declarations {

// The declaration sets of a document that also honour the packages it loads: `local` (the
// configured sets with the document's own declarations) with what the packages' definitions
// add of the same kinds: verbatim commands and environments that the built-in tables do not
// already read verbatim, and delimiter commands that the document uses. A name the document
// defines itself keeps the document's meaning, and the configured environments and delimiters
// win over both.
// `packages` holds the packages' definitions, `own` the document's, `root` is its tree.
ParseDeclarations with_package_declarations(ParseDeclarations local,
                                            const semantic::SignatureDb& packages,
                                            const semantic::SignatureDb& own,
                                            const tree::SyntaxNode& root,
                                            const ResolvedDeclarations& configured);

} // namespace quorvel::declarations

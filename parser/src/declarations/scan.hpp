#pragma once

#include "declarations/parse_declarations.hpp"
#include "tree/cursor.hpp"

namespace quorvel::declarations {

// The parse-affecting declarations that a document makes itself: definitions of verbatim-like,
// math-like and delimiter-like commands and environments, and aliases. A second parse with
// these added reads the document as TeX would after its preamble. Never fails.
//
// The scan of definitions is not written yet: it finds nothing, so every document is parsed
// once with the configuration's declarations.
ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root);

} // namespace quorvel::declarations

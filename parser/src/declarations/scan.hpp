#pragma once

#include "declarations/parse_declarations.hpp"
#include "semantic/define/text_facts.hpp"
#include "tree/cursor.hpp"

#include <string_view>

namespace quorvel::declarations {

// The parse-affecting declarations that a document makes itself: the commands it defines to
// read verbatim text, the environments it defines with a verbatim body, the built-in verbatim
// commands it redefines as ordinary ones, and the delimiter commands it defines and then uses
// (a delimiter command that occurs only in its own definition is left out). `environments`
// stays empty: only the configuration declares environment signatures. Never fails.
ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root);

// The same for a caller that holds the tree's text (exactly the text of `root`), which the scan
// then reads instead of building it from the tree.
ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root, std::string_view text);

// The same with facts about the tree's text that later scans share (see TextFacts); the
// document's own signatures, when this scan had to find them, are kept in the facts for a
// later scan of the same tree.
ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& root,
                                          semantic::define::TextFacts& facts);

} // namespace quorvel::declarations

#pragma once

// The parse of a whole document that honours its own definitions: it sits above the parser
// and the declaration scan, which both know nothing of it.

#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "parser/parse.hpp"

#include <string_view>

namespace quorvel::semantic::define {
class TextFacts;
}

namespace quorvel::document {

using declarations::ParseDeclarations;
using declarations::ResolvedDeclarations;

// A parse that honours the document's own definitions, with the declarations it was built with.
struct TwoPassParse {
  parser::ParseOutput output;
  ParseDeclarations declarations;
  // The document's own declarations changed the sets, so the result is the second parse's.
  bool second_parse = false;
  // The second parse needed no grammar run: the lexer gave (or, by the questions it asked,
  // would give) the very tokens of the first parse, and no question that the grammar asked has
  // a different answer now, so the first tree is its result.
  bool first_tree_reused = false;
};

// Parses the text with the configuration's declarations, scans the tree for the declarations
// that the document makes itself (with the verbatim environments of the installed packages it
// loads, see loaded_packages.hpp), and parses a second time only when they change the sets
// (the configuration's entries win over the document's of the same name). There is never a
// third pass: definitions that only the second tree reveals are not looked for.
// `facts`, when given, describe the text for the definition scans: the scan of the first tree
// reads them, and a caller that scans the final tree again shares them (see TextFacts).
TwoPassParse two_pass_parse(std::string_view text, const ResolvedDeclarations& resolved,
                            parser::ParseFlags flags, semantic::define::TextFacts* facts = nullptr);

} // namespace quorvel::document

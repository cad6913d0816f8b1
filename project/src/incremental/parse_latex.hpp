#pragma once

#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "parser/parse.hpp"

#include <string_view>

// The parse of a whole LaTeX file that everything above the parser calls: the configured
// declarations together with those the document makes itself.
namespace quorvel::semantic::define {
class TextFacts;
}

namespace quorvel::incremental {

// A parse together with the local declaration sets it was built with (the configured ones
// extended by the document's own), which an incremental reparse of the same file needs again.
struct ParsedLatex {
  parser::ParseOutput output;
  declarations::ParseDeclarations declarations;
  // The document's own declarations changed the sets, so this is the second parse's result.
  bool second_parse = false;
};

// Parses the text with the configured declarations, scans the tree for the verbatim and math
// environments, aliases and the like that the document declares itself, and parses a second
// time only when those change the sets; there is never a third parse. `flags` come from the
// file kind (`@` a letter for `.code.tex`, `.sty`, `.cls`; documented-source mode for `.dtx`).
// Never fails: parse errors travel inside the result.
// `facts`, when given, describe the text for the definition scans (see TextFacts).
ParsedLatex parse_latex(std::string_view text, parser::ParseFlags flags,
                        const declarations::ResolvedDeclarations& configured,
                        semantic::define::TextFacts* facts = nullptr);

// The same parse with no configured declarations at all, as a rule's example is read; only the
// parse output is kept.
parser::ParseOutput parse_latex_checked(std::string_view text, parser::ParseFlags flags);

} // namespace quorvel::incremental

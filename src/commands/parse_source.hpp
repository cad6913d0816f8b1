#pragma once

#include "declarations/resolved.hpp"
#include "discovery/file_kind.hpp"
#include "incremental/parse_latex.hpp"
#include "parser/parse.hpp"

#include <string_view>

namespace quorvel::commands {

// The parse flags of a kind of file: `@` is a letter from the start (`.code.tex`, `.sty`,
// `.cls`); documented-source mode (`.dtx`). Plain `.tex`, `.ins` and `.bib` set neither.
parser::ParseFlags parse_flags(discovery::FileKind kind);

// A parse together with the declarations it was built with.
using LocalParse = incremental::ParsedLatex;

// Parses a LaTeX text with the run's declarations and those that the document makes itself
// (`incremental::parse_latex`): a second and last parse only when the document's own
// declarations change the sets.
LocalParse parse_with_local_declarations(std::string_view text, parser::ParseFlags flags,
                                         const declarations::ResolvedDeclarations& run);

// The same parse without any configuration; only the tree is kept.
parser::ParseOutput parse_plain(std::string_view text, parser::ParseFlags flags);

} // namespace quorvel::commands

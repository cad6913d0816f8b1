#pragma once

#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "discovery/file_kind.hpp"
#include "parser/parse.hpp"

#include <string_view>

namespace quorvel::commands {

// The lexer's two flags for a kind of file: `@` is a letter from the start (`.code.tex`, `.sty`,
// `.cls`); documented-source mode (`.dtx`). Plain `.tex`, `.ins` and `.bib` set neither.
struct ParseFlags {
  bool at_letter = false;
  bool dtx = false;
};

ParseFlags parse_flags(discovery::FileKind kind);

// A parse together with the declarations it was built with.
struct LocalParse {
  parser::ParseOutput output;
  declarations::ParseDeclarations declarations;
};

// Parses a LaTeX text with the run's declarations and those that the document makes itself.
// The text is parsed once with the run's declarations; when the document's own declarations
// change the sets, it is parsed a second (and last) time with both, and that parse is returned.
LocalParse parse_with_local_declarations(std::string_view text, bool at_letter, bool dtx,
                                         const declarations::ResolvedDeclarations& run);

// The same parse without any configuration; only the tree is kept.
parser::ParseOutput parse_plain(std::string_view text, bool at_letter, bool dtx);

// Still to come with the formatter and the linter, on top of `parse_with_local_declarations`:
// `parse_and_format` (a file: the include scan finds the definitions of included documents),
// `format_stdin` (no include scan) and `lint_text` (one text without project data).

} // namespace quorvel::commands

#pragma once

#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "discovery/file_kind.hpp"
#include "latex/core.hpp"
#include "parser/parse.hpp"

#include <filesystem>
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

// Parses a file's text and formats it. A parse with errors is not formatted: the result is
// `FormatError::ParseErrors` with their number, and nothing else is read. Otherwise the
// formatter knows the run's declarations and the definitions of the local files that the
// document loads, located from the file's directory. `layout.wrap` is already resolved.
formatter::core::FormatResult parse_and_format(std::string_view text,
                                               const std::filesystem::path& path,
                                               const formatter::LayoutOptions& layout,
                                               bool at_letter, bool dtx,
                                               const formatter::core::ProseOptions& prose,
                                               const declarations::ResolvedDeclarations& run);

// The same for a text from standard input, which has no directory: the formatter knows only
// the run's declarations, and no other file is read.
formatter::core::FormatResult format_stdin(std::string_view text,
                                           const formatter::LayoutOptions& layout, bool at_letter,
                                           bool dtx, const formatter::core::ProseOptions& prose,
                                           const declarations::ResolvedDeclarations& run);

} // namespace quorvel::commands

#pragma once

#include "declarations/resolved.hpp"
#include "discovery/file_kind.hpp"
#include "incremental/parse_latex.hpp"
#include "parser/parse.hpp"
#include "project/includer_scan.hpp"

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
// `facts`, when given, describe the text for the definitions scans (see TextFacts).
LocalParse parse_with_local_declarations(std::string_view text, parser::ParseFlags flags,
                                         const declarations::ResolvedDeclarations& run,
                                         semantic::define::TextFacts* facts = nullptr);

// The same parse for a file, which also honours what the local packages it loads declare and,
// for a chapter that names environments it does not define, what the documents including it
// define (`includer_scan::definitions_around`): the text is parsed once more when their verbatim
// environments and commands, or delimiter commands, change the sets.
// `includers` remembers the including documents found for the run's files.
parser::ParseOutput parse_with_local_packages(std::string_view text, std::string_view path,
                                              parser::ParseFlags flags,
                                              const declarations::ResolvedDeclarations& run,
                                              project::includer_scan::IncluderIndex& includers,
                                              semantic::define::TextFacts* facts = nullptr);

// The same parse without any configuration; only the tree is kept.
parser::ParseOutput parse_plain(std::string_view text, parser::ParseFlags flags);

} // namespace quorvel::commands

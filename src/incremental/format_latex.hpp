#pragma once

#include "declarations/resolved.hpp"
#include "latex/core.hpp"
#include "parser/parse_flags.hpp"
#include "project/includer_scan.hpp"

#include <filesystem>
#include <string_view>

// Formatting a whole LaTeX file from its text: the parse with the configured and the document's
// own declarations, the refusal of a text that does not parse cleanly, then the formatter.
namespace quorvel::incremental {

// What becomes of the parsed tree once its text is formatted.
enum class TreeAfterFormat {
  Freed,
  // Left to the end of the process, which follows soon: a command that formats one text and
  // ends need not give a tree back node by node (1 to 2% of the run). Freed as
  // usual under the sanitizers, whose leak check runs at exit.
  KeptToExit,
};

// Formats a file of the command line. A text with parse errors is refused with
// `FormatError::ParseErrors` (their number and where the first one is), and nothing else is
// read for it. Otherwise the formatter knows the definitions of the packages and classes the
// document loads from its own directory (`include_scan::collect`), for a chapter that names an
// environment it does not define those of the documents that include it (`includers`), its own
// definitions and the configured declarations, later ones winning. `layout.wrap` is already
// resolved.
formatter::core::FormatResult
format_latex_document(std::string_view text, const std::filesystem::path& path,
                      const formatter::LayoutOptions& layout, parser::ParseFlags flags,
                      const formatter::core::ProseOptions& prose,
                      const declarations::ResolvedDeclarations& configured,
                      project::includer_scan::IncluderIndex& includers,
                      TreeAfterFormat after = TreeAfterFormat::Freed);

// The same without the package scan: the formatter knows the configured declarations only, and
// no file is read. The language server formats open documents so; so does the command line for a
// text from standard input, which has no directory.
formatter::core::FormatResult
format_latex_for_lsp(std::string_view text, const formatter::LayoutOptions& layout,
                     parser::ParseFlags flags, const formatter::core::ProseOptions& prose,
                     const declarations::ResolvedDeclarations& configured,
                     TreeAfterFormat after = TreeAfterFormat::Freed);

} // namespace quorvel::incremental

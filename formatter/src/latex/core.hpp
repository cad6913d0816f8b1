#pragma once

// The public face of the LaTeX formatter: the two entry functions, the parseability pre-check,
// and (through the headers below) the options, errors and line-ending services.

#include "latex/declarations.hpp"
#include "latex/document_line_ending.hpp"
#include "latex/format_error.hpp"
#include "latex/format_mode.hpp"
#include "latex/prose_options.hpp"
#include "layout/options.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quorvel::formatter::core {

using FormatResult = tl::expected<std::string, FormatError>;

// Whether the source lacks the line break that ends every formatted text. Callers parse such
// a source with that line break added, so that the first formatting reads the text as the next
// one does: TeX ends the last line as every other, while what reaches the end of the text reads
// differently with and without it (a backslash there escapes the line break; a verbatim body
// left open there spans a line break, which no filled line can hold).
bool lacks_final_line_break(std::string_view text);

// Succeeds unless the tree holds an ERROR token; the first one in document order is named.
tl::expected<void, FormatError> check_parseable(const tree::SyntaxNode& root);

// Formats a whole parsed document (a ROOT node whose parse reported no errors; callers report
// parse errors as `FormatError::ParseErrors` themselves). The text has its trailing blanks
// and line breaks trimmed, ends with exactly one line break unless it is empty, and uses the
// line endings that `layout.line_ending` selects. A pure function of its arguments.
// `documented_source` says that the text was parsed as a documented source (`.dtx`); a tree
// that holds a margin or a guard is one either way. `own`, when given, is what
// `semantic::define::scan_signatures` finds in `root`, for a caller that has it already;
// without it the tree is scanned here.
FormatResult format(const tree::SyntaxNode& root, const LayoutOptions& layout,
                    const semantic::SignatureDb& declarations, const ProseOptions& prose,
                    bool documented_source = false, const semantic::SignatureDb* own = nullptr);

// Formats only the elements that the half-open byte range [start, end) touches. As `format`,
// but no final line break is ever added.
FormatResult format_range(const tree::SyntaxNode& root, const LayoutOptions& layout,
                          const semantic::SignatureDb& declarations, std::uint32_t start,
                          std::uint32_t end, const ProseOptions& prose,
                          bool documented_source = false);

// The entry points' last steps over the printed text: trailing spaces, tabs, line feeds and
// carriage returns are trimmed (other white space stays), one "\n" is appended to a text that
// is not empty when `final_newline` is set, and the line breaks are rewritten.
std::string finish_text(std::string text, ResolvedLineEnding line_ending, bool final_newline);

} // namespace quorvel::formatter::core

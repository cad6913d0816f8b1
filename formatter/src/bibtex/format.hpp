#pragma once

#include "bibtex/format_error.hpp"
#include "layout/options.hpp"
#include "tree/cursor.hpp"

#include <string>
#include <string_view>
#include <tl/expected.hpp>

// The BibTeX formatter: one canonical layout of a whole `.bib` text. Entries are sorted by key
// within runs, fields put in their type's order one a line with lower-cased, aligned names,
// values refilled to the line width and name lists joined by " and", top-level nodes separated
// by one blank line, `%` comments kept beside their fields. Only white space, the quotes of
// values that become braces, and the case of entry types and field names change; what cannot be
// laid out safely is copied as written. Reads the line width, the indent width and the line
// ending of the options. A pure function of its arguments.
namespace quorvel::bib::formatter {

using BibFormatResult = tl::expected<std::string, BibFormatError>;

// Parses and formats a text; a text with parse errors is refused with their number.
BibFormatResult format(std::string_view text, const ::quorvel::formatter::LayoutOptions& options);

// Formats the ROOT node of a parse without errors; a tree with an ERROR node is refused.
BibFormatResult format_root(const tree::SyntaxNode& root,
                            const ::quorvel::formatter::LayoutOptions& options);

} // namespace quorvel::bib::formatter

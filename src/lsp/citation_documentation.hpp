#pragma once

#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>

// The documentation of a bibliography entry that hover and completion resolve show for a
// citation key, read from the entry's ENTRY node.
namespace quorvel::lsp {

// "@type · `key`", then a paragraph "**field:** value" for each of author, editor, title, year,
// journal and booktitle that the entry has with a non-empty value (the first field of each name,
// names compared without regard to ASCII case; value as written).
std::string citation_markdown(std::string_view entry_type, std::string_view key,
                              const tree::SyntaxNode& entry);

// The plain text of the entry's first field of that name (ASCII case ignored): outer braces or
// quotes removed, white space runs made single spaces. None when the field is missing, has no
// value or its text is empty.
std::optional<std::string> bib_field_text(const tree::SyntaxNode& entry, std::string_view name);

// The first name of an author list: the text before the first " and ", trimmed.
std::string first_author(std::string_view authors);

// A short line for the entry: "Knuth (1984)", "Knuth", "(1984)", or "@book" with neither an
// author (or editor) nor a year.
std::string citation_detail(std::string_view entry_type, const tree::SyntaxNode& entry);

} // namespace quorvel::lsp

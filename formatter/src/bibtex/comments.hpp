#pragma once

#include "bibtex/green_access.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::bib::formatter {

// Where the `%` comments of one entry go when its fields are laid out, so that comments travel
// with their fields when those are reordered. A comment text runs from its `%`, the spaces,
// tabs and line breaks that end it removed. The tables are indexed like the entry's fields in
// source order.
struct CommentPlacement {
  // Comments on the line of a field, after it: written after the field's line.
  std::vector<std::vector<std::string>> trailing;
  // Comments on lines of their own before a field, or inside it: written above the field.
  std::vector<std::vector<std::string>> leading;
  // Comments after the last field on lines of their own: written before the closing delimiter.
  std::vector<std::string> loose;
};

// Places every COMMENT node of the entry: one inside a field leads it; one after a field on the
// same line trails it; one on a line of its own leads the next field, or is loose after the last
// one. (In a BibTeX tree comments stand between the entry's elements, inside a field before its
// value, and inside a value around `#`; brace groups and quoted strings hold none.)
CommentPlacement place_comments(const tree::SyntaxNode& entry, const std::vector<FieldRef>& fields);

} // namespace quorvel::bib::formatter

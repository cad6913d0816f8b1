#pragma once

#include "tree/cursor.hpp"

#include <string>
#include <vector>

// What formatting a `.bib` file must keep, as texts that can be compared before and after.
namespace quorvel::bib::formatter {

// One text for each top-level node that formatting must keep, sorted: an entry's type
// (lower-cased), key, fields (names lower-cased, values with their white space collapsed and a
// quoted part that may become a brace group written as one) and `%` comments; an @string's or
// @preamble's value; an @comment as written; junk between entries trimmed (junk that is only
// white space may disappear and gives no text). The order of entries and of an entry's fields
// is not compared: formatting sorts them.
std::vector<std::string> kept_content(const tree::SyntaxNode& root);

} // namespace quorvel::bib::formatter

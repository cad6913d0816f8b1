#pragma once

// Fingerprints of a LaTeX tree that ignore its trivia (comments, white space, line breaks,
// documentation margins and guards): two texts that differ only in trivia have equal
// fingerprints when they also parse to the same structure.

#include "parser/parse.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::formatter::perturb {

// The texts of every token that is not trivia, in document order, with nothing between them.
std::string non_trivia_content(const tree::SyntaxNode& root);

// The kinds of every node (the root first) and of every token that is not trivia, in preorder.
std::vector<std::uint16_t> kind_skeleton(const tree::SyntaxNode& root);

// Parses a text without any configuration: only the declarations that the document makes
// itself steer the parse. Every parse of this module is made this way.
parser::ParseOutput parse_plain(std::string_view text, bool at_letter, bool dtx);

} // namespace quorvel::formatter::perturb

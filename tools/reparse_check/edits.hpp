#pragma once

#include "parser/edit.hpp"

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

// Random edits of the kinds an editor makes, for the differential check: typing a character
// (letters, spaces, line breaks, the characters that open and close constructs, multi-byte
// characters), deleting a range or a line, pasting a line of the same text, replacing a word,
// and edits right around the places where constructs begin or end (`$`, `\begin`, `%`, braces,
// verbatim material, the margins of documented sources).
namespace quorvel::reparse_check {

using Random = std::mt19937_64;

// One edit that fits the text (offsets in order, inside it, on character boundaries).
parser::Edit random_edit(std::string_view text, Random& random);

// One to `max_edits` edits, each fitting the text the ones before it produce.
std::vector<parser::Edit> random_edits(std::string_view text, Random& random, int max_edits);

} // namespace quorvel::reparse_check

#pragma once

#include "tree/cursor.hpp"

#include <vector>

// The byte ranges of a document that hold expl3 code.
namespace quorvel::linter {

// Sorted, non-overlapping ranges from each document-level `\ExplSyntaxOn` (or
// `\ProvidesExpl...` declaration) to the next `\ExplSyntaxOff`, or to the end of the text.
// A switch inside an argument or right after a definition command is not a switch of the
// document.
std::vector<tree::TextRange> expl3_regions(const tree::SyntaxNode& root);

// Whether an offset lies in one of the sorted ranges.
bool in_regions(const std::vector<tree::TextRange>& regions, std::uint32_t offset);

} // namespace quorvel::linter

#pragma once

// The byte ranges of a document that hold expl3 code.

#include "latex/context.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

// What a control word's text (backslash included) does to expl3 code: 0 opens a region
// ("\ExplSyntaxOn" and the three "\ProvidesExpl..." declarations), 1 closes one
// ("\ExplSyntaxOff"), 2 anything else.
std::uint8_t expl3_switch_kind(std::string_view text);

// A control word that may open or close expl3 code (a switch, or a command that sets the
// catcode of the space character), found by a walk over the tokens: the child indices from the
// walk's root down to it, and its range.
struct SwitchCandidate {
  std::vector<std::uint32_t> path;
  tree::TextSize offset = 0;
  tree::TextSize end = 0;
};

// Whether a control word's text (backslash included) makes it a `SwitchCandidate`.
bool is_switch_candidate(std::string_view text);

// The body ranges of the "macrocode" and "macrocode*" environments of the tree, in document
// order; environments without a body are passed over.
Regions macrocode_bodies(const tree::SyntaxNode& root);

// The sorted, non-overlapping ranges of expl3 code: from an opening switch at document level to
// the next closing one (or the end of the text); in a documented source only inside code blocks,
// without the documentation margin lines and without runs of two or more guard lines.
Regions expl3_regions(const tree::SyntaxNode& root);

// The same for a caller that knows whether the tree holds a documentation margin or a guard
// token: when `margins_or_guards` is false the regions are those between the switches, found
// in one walk of the tokens instead of two.
Regions expl3_regions(const tree::SyntaxNode& root, bool margins_or_guards);

// The same from the candidates that a walk over all of `root`'s tokens found, in document
// order: the regions between the switches come without a walk of their own.
Regions expl3_regions(const tree::SyntaxNode& root, bool margins_or_guards,
                      std::span<const SwitchCandidate> candidates);

} // namespace quorvel::formatter::core

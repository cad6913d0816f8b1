#pragma once

// The places where white space can be flipped between a line break and a space without
// changing what TeX reads: one line break (with the blanks around it) becomes one space, and
// one lone space becomes a line break.

#include "tree/cursor.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::formatter::perturb {

// A run of white space to flip, in byte offsets of the text.
struct FlipSite {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  // Clear: the run holds exactly one line break and becomes one space. Set: the run is one
  // space and becomes one line break.
  bool to_newline = false;

  friend bool operator==(const FlipSite&, const FlipSite&) = default;
};

// A half-open byte range [from, to) of one line of a documented source that holds a
// documentation margin or a guard: its white space is the margin's layout, never flipped.
struct ProtectedRange {
  std::uint32_t from = 0;
  std::uint32_t to = 0;

  friend bool operator==(const ProtectedRange&, const ProtectedRange&) = default;
};

// The lines that hold a DOC_MARGIN or GUARD token, in ascending order; the last line counts
// up to the end of the text.
std::vector<ProtectedRange> protected_line_ranges(const tree::SyntaxNode& root);

// The flip sites of a tree, ascending and not overlapping. A run of WHITESPACE and NEWLINE
// tokens is a site when it has a token on each side, neither of them a comment, a verbatim
// token, a documentation margin or a guard; when neither of its ends lies inside a protected
// range; and when it holds exactly one line break (flipped to a space) or is a single token of
// exactly one space (flipped to a line break).
std::vector<FlipSite> flip_sites(const tree::SyntaxNode& root,
                                 std::span<const ProtectedRange> protected_ranges);

// The text with each site (ascending, not overlapping) replaced by one space or one "\n".
std::string apply_flips(std::string_view text, std::span<const FlipSite> sites);

} // namespace quorvel::formatter::perturb

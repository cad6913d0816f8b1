/*
 * Finds the blank runs of a tree that can swap between a line break and a space, and rewrites the
 * text with them swapped. One walk marks the lines that hold a margin or guard; a second gathers
 * the runs outside them. Both emit byte offsets in ascending order, which the binary search and
 * the final copy rely on.
 */
#include "latex/perturb/flip_sites.hpp"

#include "latex/green_walk.hpp"
#include "syntax/latex/kind.hpp"

#include <algorithm>
#include <optional>

namespace quorvel::formatter::perturb {

namespace {

using syntax::SyntaxKind;

bool is_blank(SyntaxKind kind) {
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE;
}

// Tokens whose neighbouring white space is part of their own meaning or layout.
bool guards_white_space(SyntaxKind kind) {
  switch (kind) {
  case SyntaxKind::COMMENT:
  case SyntaxKind::VERB:
  case SyntaxKind::VERBATIM_BODY:
  case SyntaxKind::DOC_MARGIN:
  case SyntaxKind::GUARD:
    return true;
  default:
    return false;
  }
}

// Needs ascending, disjoint ranges. With [0, 5) and [9, 14), offset 5 passes over the first, as 5
// < 5 fails, and lies before the second, so it is not protected.
bool is_protected(std::span<const ProtectedRange> ranges, std::uint32_t offset) {
  // The first range that ends after the offset is the only one that can hold it.
  const auto it = std::upper_bound(
      ranges.begin(), ranges.end(), offset,
      [](std::uint32_t value, const ProtectedRange& range) { return value < range.to; });
  return it != ranges.end() && it->from <= offset;
}

// One run of WHITESPACE and NEWLINE tokens.
struct BlankRun {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::size_t newlines = 0;
  bool single_space = false;
};

} // namespace

std::vector<ProtectedRange> protected_line_ranges(const tree::SyntaxNode& root) {
  std::vector<ProtectedRange> ranges;
  std::uint32_t line_start = 0;
  bool marked = false;
  core::GreenTokenWalk walk(root);
  while (walk.next()) {
    const SyntaxKind kind = walk.kind();
    if (kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD) {
      marked = true;
    } else if (kind == SyntaxKind::NEWLINE) {
      // The range takes in the line break itself, so a blank run that starts at it is protected
      // too.
      if (marked) ranges.push_back({line_start, walk.end()});
      line_start = walk.end();
      marked = false;
    }
  }
  // A last line without a line break never reaches the branch above.
  if (marked) ranges.push_back({line_start, root.text_range().end()});
  return ranges;
}

std::vector<FlipSite> flip_sites(const tree::SyntaxNode& root,
                                 std::span<const ProtectedRange> protected_ranges) {
  std::vector<FlipSite> sites;
  core::GreenTokenWalk walk(root);
  // Stays empty until the first token that is not blank, so a run at the very start has no left
  // neighbour and is dropped.
  std::optional<SyntaxKind> before;
  bool more = walk.next();
  while (more) {
    if (!is_blank(walk.kind())) {
      before = walk.kind();
      more = walk.next();
      continue;
    }
    BlankRun run{walk.offset(), walk.end(), 0, false};
    run.single_space = walk.kind() == SyntaxKind::WHITESPACE && walk.token().text() == " ";
    std::size_t tokens = 0;
    while (more && is_blank(walk.kind())) {
      if (walk.kind() == SyntaxKind::NEWLINE) ++run.newlines;
      run.end = walk.end();
      ++tokens;
      more = walk.next();
    }
    run.single_space = run.single_space && tokens == 1;
    // `walk` now stands on the token after the run, if any; it is looked at next.
    const bool bounded =
        before && more && !guards_white_space(*before) && !guards_white_space(walk.kind());
    // The end is the offset of the next token: a run that ends just where a protected line starts
    // is refused, as flipping it would join that line to the one before.
    if (!bounded || is_protected(protected_ranges, run.start) ||
        is_protected(protected_ranges, run.end)) {
      continue;
    }
    // Two or more line breaks match neither branch, so paragraph breaks stay.
    if (run.newlines == 1) {
      sites.push_back({run.start, run.end, false});
    } else if (run.newlines == 0 && run.single_space) {
      sites.push_back({run.start, run.end, true});
    }
  }
  return sites;
}

std::string apply_flips(std::string_view text, std::span<const FlipSite> sites) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const FlipSite& site : sites) {
    // For `a b`, a site {1, 2, true} copies `a`, writes the line break and resumes at 2. An
    // overlapping site would make the unsigned length wrap.
    out.append(text.substr(copied, site.start - copied));
    out += site.to_newline ? '\n' : ' ';
    copied = site.end;
  }
  // `substr` throws when its start is past the end, hence the clamp.
  out.append(text.substr(std::min(copied, text.size())));
  return out;
}

} // namespace quorvel::formatter::perturb

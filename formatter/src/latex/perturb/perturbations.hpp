#pragma once

// Variants of a LaTeX text that differ from it only where TeX cannot tell: a line break turned
// into a space or a space into a line break. Only variants that parse to the same structure
// are kept.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::formatter::perturb {

// One variant: "all-newlines-to-spaces", "all-spaces-to-newlines", or "flip@{start}-{how}"
// for a single site ("nl-to-space" or "space-to-nl"), and its whole text.
struct Perturbation {
  std::string name;
  std::string text;
};

using PerturbationSet = std::vector<Perturbation>;

// The variants of a text, in the order in which they were made: the two all-at-once flips
// (when there is a site of their kind), then single flips of at most `limit` sites (all of
// them when there are no more, else a choice that depends only on the text, in text order).
// A text that does not parse cleanly has none. A variant is kept only when it parses without
// errors to the same non-trivia content and the same kind skeleton as the text.
PerturbationSet perturbations(std::string_view text, bool at_letter, bool dtx, std::size_t limit);

// Which of `site_count` sites get a single flip: all of them when they are at most `limit`,
// else `limit` distinct ones drawn with a generator seeded by the text's hash, ascending.
std::vector<std::size_t> chosen_sites(std::string_view text, std::size_t site_count,
                                      std::size_t limit);

} // namespace quorvel::formatter::perturb

/*
 * Makes variants of a text by flipping white space at sites found in its syntax tree, and keeps
 * those that still parse to the same structure. The text is parsed once, and its content and
 * skeleton become the yardstick for each candidate. Candidates flipping all sites of one direction
 * come first, then single flips at the indices picked by chosen_sites.
 */
#include "latex/perturb/perturbations.hpp"

#include "latex/perturb/fingerprint.hpp"
#include "latex/perturb/flip_sites.hpp"
#include "latex/perturb/lcg.hpp"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>

namespace quorvel::formatter::perturb {

namespace {

// What a variant must keep of the text it was made from.
struct Structure {
  std::string content;
  std::vector<std::uint16_t> skeleton;
};

bool accept_candidate(const Perturbation& candidate, const Structure& original, bool at_letter,
                      bool dtx) {
  const parser::ParseOutput parsed = parse_plain(candidate.text, at_letter, dtx);
  if (!parsed.errors.empty()) return false;
  const tree::SyntaxNode root = parsed.syntax();
  // Both must match: equal content could still sit under nodes of other kinds.
  return non_trivia_content(root) == original.content && kind_skeleton(root) == original.skeleton;
}

std::vector<FlipSite> sites_flipping(const std::vector<FlipSite>& sites, bool to_newline) {
  std::vector<FlipSite> out;
  std::copy_if(sites.begin(), sites.end(), std::back_inserter(out),
               [&](const FlipSite& site) { return site.to_newline == to_newline; });
  return out;
}

} // namespace

std::vector<std::size_t> chosen_sites(std::string_view text, std::size_t site_count,
                                      std::size_t limit) {
  std::vector<std::size_t> chosen;
  if (site_count <= limit) {
    for (std::size_t i = 0; i < site_count; ++i)
      chosen.push_back(i);
    return chosen;
  }
  if (limit == 0) return chosen;
  // Seeding with the text's hash makes the draw repeatable, but an edit anywhere in the text can
  // change which sites are picked.
  Lcg lcg{fnv1a(text)};
  chosen.reserve(limit);
  // The loop can end because limit is below site_count here, so an undrawn index remains. A repeat
  // is thrown away: with a limit of 2, draws of 3, 3, 1 give 3 and 1, sorted below to 1, 3.
  while (chosen.size() < limit) {
    const std::size_t index = lcg.next_index(site_count);
    if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

PerturbationSet perturbations(std::string_view text, bool at_letter, bool dtx, std::size_t limit) {
  const parser::ParseOutput parsed = parse_plain(text, at_letter, dtx);
  // Without a clean parse there is no structure to compare with, so no variants are made.
  if (!parsed.errors.empty()) return {};
  const tree::SyntaxNode root = parsed.syntax();
  const std::vector<ProtectedRange> protected_ranges = protected_line_ranges(root);
  const std::vector<FlipSite> sites = flip_sites(root, protected_ranges);
  const Structure original{non_trivia_content(root), kind_skeleton(root)};

  PerturbationSet kept;
  // Flips are applied to the unchanged text, so they do not build up from one candidate to the
  // next. A rejected candidate is dropped and not replaced: limit bounds the single flips tried,
  // not those kept.
  const auto consider = [&](std::string name, std::span<const FlipSite> flipped) {
    Perturbation candidate{std::move(name), apply_flips(text, flipped)};
    if (accept_candidate(candidate, original, at_letter, dtx)) kept.push_back(std::move(candidate));
  };
  // When a direction has one site, this variant and that site's single flip hold the same text
  // under two names.
  if (const auto to_space = sites_flipping(sites, false); !to_space.empty()) {
    consider("all-newlines-to-spaces", to_space);
  }
  if (const auto to_newline = sites_flipping(sites, true); !to_newline.empty()) {
    consider("all-spaces-to-newlines", to_newline);
  }
  for (const std::size_t index : chosen_sites(text, sites.size(), limit)) {
    const FlipSite& site = sites[index];
    consider(fmt::format("flip@{}-{}", site.start, site.to_newline ? "space-to-nl" : "nl-to-space"),
             std::span<const FlipSite>(&site, 1));
  }
  return kept;
}

} // namespace quorvel::formatter::perturb

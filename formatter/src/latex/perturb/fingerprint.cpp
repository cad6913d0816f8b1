/*
 * Reduces a tree to two comparable values, its joined token texts and its sequence of kinds, both
 * gathered in one walk that skips trivia tokens, and parses plain text into such trees.
 */
#include "latex/perturb/fingerprint.hpp"

#include "declarations/resolved.hpp"
#include "document/two_pass.hpp"
#include "latex/green_walk.hpp"
#include "syntax/latex/kind.hpp"

namespace quorvel::formatter::perturb {

std::string non_trivia_content(const tree::SyntaxNode& root) {
  std::string content;
  core::GreenTokenWalk walk(root);
  while (walk.next()) {
    // With nothing put between tokens, `a b` and `ab` both give `ab`; only the kinds can tell them
    // apart.
    if (!syntax::is_trivia(walk.kind())) content.append(walk.token().text());
  }
  return content;
}

std::vector<std::uint16_t> kind_skeleton(const tree::SyntaxNode& root) {
  std::vector<std::uint16_t> kinds{root.raw_kind()};
  core::GreenWalk walk(root);
  while (walk.next()) {
    if (walk.element().is_token() && syntax::is_trivia(walk.kind())) continue;
    kinds.push_back(walk.element().kind());
  }
  return kinds;
}

parser::ParseOutput parse_plain(std::string_view text, bool at_letter, bool dtx) {
  return document::two_pass_parse(text, declarations::ResolvedDeclarations{}, at_letter, dtx)
      .output;
}

} // namespace quorvel::formatter::perturb

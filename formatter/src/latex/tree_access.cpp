/*
 * Shared accessors over the syntax tree that keep no state of their own. Some pass the question on
 * to the tree, the syntax nodes or the expl3 helpers; the others work on half-open text ranges, so
 * a range from env_body_range can serve as the target that children_in_range selects by.
 */
#include "latex/tree_access.hpp"

#include "semantic/expl3.hpp"

namespace quorvel::formatter::core {

std::vector<SyntaxElement> node_children(const SyntaxNode& node) {
  std::vector<SyntaxElement> out;
  node.append_children(out);
  return out;
}

std::optional<std::size_t> expl3_branch_count(std::string_view name) {
  return semantic::expl3::branch_suffix_len(name);
}

std::optional<std::string> environment_name(const SyntaxNode& environment) {
  return syntax::Environment::name(environment);
}

std::optional<TextRange> env_body_range(const SyntaxNode& environment) {
  const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
  if (!begin) return std::nullopt;
  const tree::TextSize start = begin->text_range().end();
  const std::optional<SyntaxNode> end = syntax::first_end(environment);
  const tree::TextSize stop = end ? end->text_range().start() : environment.text_range().end();
  // A BEGIN that ends at 15 with an END that starts at 15 gives none, so a returned range is never
  // empty.
  if (start >= stop) return std::nullopt;
  return TextRange(start, stop);
}

void children_in_range(std::vector<SyntaxElement>& out, const SyntaxNode& parent,
                       TextRange target) {
  for (std::uint32_t i = 0; i < parent.child_count(); ++i) {
    SyntaxElement child = parent.child_at(i);
    const TextRange range = child.text_range();
    // Both comparisons are strict: for a target of 8 to 12, a child at 5 to 8 is left out and one
    // at 5 to 9 is taken whole.
    if (range.start() < target.end() && target.start() < range.end()) {
      out.push_back(std::move(child));
    }
  }
}

std::optional<SyntaxToken> token_before(const SyntaxNode& node) {
  const std::optional<SyntaxToken> first = node.first_token();
  if (!first) return std::nullopt;
  return first->prev_token();
}

} // namespace quorvel::formatter::core

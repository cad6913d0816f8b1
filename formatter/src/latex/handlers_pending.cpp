// The node handlers whose layouts are not written yet: math, lists and alignments. Each one
// declines, so that the dispatcher lays the node out with its later rules and the default block
// layout.
#include "latex/handlers.hpp"

namespace quorvel::formatter::core {

using syntax::SyntaxKind;

std::optional<Ir> format_display_math(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> format_math(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> format_math_body(bool, const tree::SyntaxElement&, const FormatContext&, bool) {
  return std::nullopt;
}

void cell_elements(std::vector<tree::SyntaxElement>& out, const tree::SyntaxElement& element,
                   const FormatContext&) {
  out.push_back(element);
}

std::optional<Ir> format_alignment_env(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> format_env_variant(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> format_list_env(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

} // namespace quorvel::formatter::core

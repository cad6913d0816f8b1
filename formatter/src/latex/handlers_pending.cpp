// The node handlers before their layouts exist: each one declines, so that the dispatcher lays
// the node out with its later rules and the default block layout. (The paragraph and expl3
// layouts are written: paragraph_layout.cpp, expl3_layout.cpp.)
#include "latex/handlers.hpp"

namespace quorvel::formatter::core {

using syntax::SyntaxKind;

std::optional<Ir> format_group(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> format_delimited_group(const SyntaxNode&, SyntaxKind, SyntaxKind,
                                         const FormatContext&, GroupBreaks) {
  return std::nullopt;
}

std::optional<Ir> format_optional(const SyntaxNode&, SyntaxKind, SyntaxKind, const FormatContext&,
                                  ListOrigin) {
  return std::nullopt;
}

std::optional<Ir> format_command(const SyntaxNode&, const FormatContext&, CommandSetting) {
  return std::nullopt;
}

std::optional<Ir> format_conditional(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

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

std::optional<Ir> format_env_common(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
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

std::optional<Ir> format_environment(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

} // namespace quorvel::formatter::core

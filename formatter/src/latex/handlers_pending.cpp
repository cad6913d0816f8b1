// The node handlers before their layouts exist: each one declines, so that the dispatcher lays
// the node out with its later rules and the default block layout. The prose-reflow
// precondition answers false, so that no margin is dropped for a reflow that does not happen.
#include "latex/handlers.hpp"

namespace quorvel::formatter::core {

using syntax::SyntaxKind;

std::optional<Ir> format_group(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> format_delimited_group(const SyntaxNode&, SyntaxKind, SyntaxKind,
                                         const FormatContext&, bool) {
  return std::nullopt;
}

std::optional<Ir> format_optional(const SyntaxNode&, SyntaxKind, SyntaxKind, const FormatContext&,
                                  bool) {
  return std::nullopt;
}

std::optional<Ir> format_command(const SyntaxNode&, const FormatContext&, bool) {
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

std::optional<Ir> format_paragraph(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> format_paragraph_checked(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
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

std::optional<Ir> expl3_group(const SyntaxNode&, SyntaxKind, SyntaxKind, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> expl3_body(const SyntaxNode&, const FormatContext&, std::size_t) {
  return std::nullopt;
}

std::optional<Ir> expl3_paragraph(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

std::optional<Ir> expl3_block(const SyntaxNode&, const FormatContext&) {
  return std::nullopt;
}

bool nested_env_test(const SyntaxNode&, const FormatContext&) {
  return false;
}

} // namespace quorvel::formatter::core

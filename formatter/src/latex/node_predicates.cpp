#include "latex/node_predicates.hpp"

#include "latex/tree_access.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

bool has_token_child(const SyntaxNode& node, SyntaxKind kind) {
  const tree::GreenNode& green = node.green();
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement* child = green.child(i);
    if (child->is_token() && child->kind() == syntax::to_raw(kind)) return true;
  }
  return false;
}

} // namespace

bool has_verbatim_body(const SyntaxNode& node) {
  return has_token_child(node, SyntaxKind::VERBATIM_BODY);
}

bool has_newline_child(const SyntaxNode& node) {
  return has_token_child(node, SyntaxKind::NEWLINE);
}

bool has_ampersand(const SyntaxNode& environment) {
  if (has_token_child(environment, SyntaxKind::AMPERSAND)) return true;
  for (const SyntaxNode& child : environment.children()) {
    if (kind_of(child) == SyntaxKind::PARAGRAPH && has_token_child(child, SyntaxKind::AMPERSAND)) {
      return true;
    }
  }
  return false;
}

const semantic::CommandSignature* command_signature(const SyntaxNode& command,
                                                    const FormatContext& context) {
  // The command's name as `syntax::Command::name` reads it (its first CONTROL_WORD child
  // without the backslashes), borrowed from the tree.
  const tree::GreenNode& green = command.green();
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement* child = green.child(i);
    if (!child->is_token() || child->kind() != syntax::to_raw(SyntaxKind::CONTROL_WORD)) continue;
    std::string_view name = child->as_token()->text();
    while (!name.empty() && name.front() == '\\')
      name.remove_prefix(1);
    return semantic::resolve_command(context.signatures(), name);
  }
  return nullptr;
}

bool has_math_argument(const semantic::CommandSignature& signature) {
  return std::any_of(
      signature.args.begin(), signature.args.end(),
      [](const semantic::ArgSpec& arg) { return arg.domain == semantic::ArgDomain::Math; });
}

bool has_math_argument(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && has_math_argument(*signature);
}

bool has_structured_argument(const semantic::CommandSignature& signature) {
  return std::any_of(
      signature.args.begin(), signature.args.end(),
      [](const semantic::ArgSpec& arg) { return arg.content != semantic::ContentKind::Opaque; });
}

bool has_structured_argument(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && has_structured_argument(*signature);
}

bool is_inline_command(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && signature->is_inline;
}

} // namespace quorvel::formatter::core

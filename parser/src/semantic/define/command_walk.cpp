/*
 * Reads a command's name straight from its green node, scanning the direct children up to the
 * first control word.
 */
#include "semantic/define/command_walk.hpp"

#include "syntax/latex/kind.hpp"

namespace quorvel::semantic::define {

namespace {

constexpr tree::RawKind kControlWord = static_cast<tree::RawKind>(syntax::SyntaxKind::CONTROL_WORD);

} // namespace

std::optional<std::string_view> green_command_name(const tree::GreenNode& command) {
  for (const tree::GreenElement* child : command.children()) {
    if (!child->is_token() || child->kind() != kControlWord) continue;
    std::string_view text = child->as_token()->text();
    while (!text.empty() && text.front() == '\\')
      text.remove_prefix(1);
    // Empty rather than nullopt when the token holds nothing but backslashes.
    return text;
  }
  return std::nullopt;
}

} // namespace quorvel::semantic::define

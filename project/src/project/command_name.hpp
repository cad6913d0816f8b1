#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/green.hpp"

#include <string_view>

namespace quorvel::project {

// The name of a COMMAND node read from the green tree, as `Command::name` reads it (the first
// control word without its leading backslashes), so that a walk can pass over the commands it
// does not want without making a cursor for each. Empty when there is no control word.
inline std::string_view green_command_name(const tree::GreenNode& command) {
  for (std::uint32_t i = 0; i < command.child_count(); ++i) {
    const tree::GreenElement* child = command.child(i);
    if (child->is_node() || syntax::from_raw(child->kind()) != syntax::SyntaxKind::CONTROL_WORD) {
      continue;
    }
    std::string_view text = child->as_token()->text();
    while (!text.empty() && text.front() == '\\')
      text.remove_prefix(1);
    return text;
  }
  return {};
}

} // namespace quorvel::project

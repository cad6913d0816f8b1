#pragma once

#include "semantic/node_walk.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::semantic::define {

// The name of a COMMAND node read from its green node: the text of its first CONTROL_WORD
// child token with every leading backslash removed; nothing when it has no control word.
std::optional<std::string_view> green_command_name(const tree::GreenNode& command);

// Visits the COMMAND nodes below a start node (the start node included) in document preorder,
// without recursion. The walk runs over the green tree and makes a cursor only for a node that
// the caller asks for, so passing over the commands of a document costs no allocation.
//
//   CommandWalk walk(root);
//   while (walk.next()) if (wanted(walk.name())) use(walk.node());
class CommandWalk {
public:
  explicit CommandWalk(tree::SyntaxNode start) : walk_(std::move(start)) {}

  // Moves to the next COMMAND node; false when there is none left.
  bool next() {
    while (walk_.next()) {
      if (walk_.entering() && walk_.green().kind() == kCommand) return true;
    }
    return false;
  }
  // The current command's name (see green_command_name).
  std::optional<std::string_view> name() const { return green_command_name(walk_.green()); }
  // A cursor on the current command.
  const tree::SyntaxNode& node() { return walk_.cursor(); }

private:
  static constexpr auto kCommand = static_cast<tree::RawKind>(syntax::SyntaxKind::COMMAND);
  NodeWalk walk_;
};

} // namespace quorvel::semantic::define

#pragma once

#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {

// The name of a COMMAND node read from its green node: the text of its first CONTROL_WORD
// child token with every leading backslash removed; nothing when it has no control word.
std::optional<std::string_view> green_command_name(const tree::GreenNode& command);

// The cursor of the last of the walk's `frames` (each knowing its `index_in_parent`), made from
// its parent's cursor for every frame that has none yet in `cursors`; `cursors` starts with the
// cursor of the first frame. The walks over green nodes make cursors this way, only on demand.
template <class Frame>
const tree::SyntaxNode& deepest_cursor(const std::vector<Frame>& frames,
                                       std::vector<tree::SyntaxNode>& cursors) {
  while (cursors.size() < frames.size()) {
    const Frame& frame = frames[cursors.size()];
    tree::SyntaxNode child = cursors.back().child_at(frame.index_in_parent).node();
    cursors.push_back(std::move(child));
  }
  return cursors.back();
}

// Visits the COMMAND nodes below a start node (the start node included) in document preorder,
// without recursion. The walk runs over the green tree and makes a cursor only for a node that
// the caller asks for, so passing over the commands of a document costs no allocation.
//
//   CommandWalk walk(root);
//   while (walk.next()) if (wanted(walk.name())) use(walk.node());
class CommandWalk {
public:
  explicit CommandWalk(tree::SyntaxNode start);

  // Moves to the next COMMAND node; false when there is none left.
  bool next();
  // The current command's name (see green_command_name).
  std::optional<std::string_view> name() const { return green_command_name(*frames_.back().green); }
  // A cursor on the current command.
  const tree::SyntaxNode& node();

private:
  struct Frame {
    const tree::GreenNode* green;
    std::uint32_t index_in_parent;
    std::uint32_t next_child;
  };
  std::vector<Frame> frames_;
  // Cursors of the first frames, made on demand (never more than there are frames).
  std::vector<tree::SyntaxNode> cursors_;
  bool started_ = false;
};

} // namespace quorvel::semantic::define

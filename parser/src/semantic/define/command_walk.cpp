#include "semantic/define/command_walk.hpp"

#include "syntax/kind.hpp"

namespace quorvel::semantic::define {

namespace {

constexpr tree::RawKind kCommand = static_cast<tree::RawKind>(syntax::SyntaxKind::COMMAND);
constexpr tree::RawKind kControlWord = static_cast<tree::RawKind>(syntax::SyntaxKind::CONTROL_WORD);

} // namespace

std::optional<std::string_view> green_command_name(const tree::GreenNode& command) {
  for (const tree::GreenElement* child : command.children()) {
    if (!child->is_token() || child->kind() != kControlWord) continue;
    std::string_view text = child->as_token()->text();
    while (!text.empty() && text.front() == '\\') text.remove_prefix(1);
    return text;
  }
  return std::nullopt;
}

CommandWalk::CommandWalk(tree::SyntaxNode start) {
  const tree::GreenNode* green = &start.green();
  frames_.push_back(Frame{green, 0, 0, std::move(start)});
}

bool CommandWalk::next() {
  if (!started_) {
    started_ = true;
    if (frames_.back().green->kind() == kCommand) return true;
  }
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    if (top.next_child >= top.green->child_count()) {
      frames_.pop_back();
      continue;
    }
    const std::uint32_t index = top.next_child++;
    const tree::GreenElement* child = top.green->child(index);
    if (!child->is_node()) continue;
    frames_.push_back(Frame{child->as_node(), index, 0, {}});
    if (child->kind() == kCommand) return true;
  }
  return false;
}

const tree::SyntaxNode& CommandWalk::node() {
  // Find the deepest frame that has a cursor (the start frame always has one), then make the
  // cursors of the frames below it from their parents.
  std::size_t have = frames_.size() - 1;
  while (!frames_[have].cursor) --have;
  for (std::size_t i = have + 1; i < frames_.size(); ++i) {
    frames_[i].cursor = frames_[i - 1].cursor.child_at(frames_[i].index_in_parent).node();
  }
  return frames_.back().cursor;
}

} // namespace quorvel::semantic::define

#include "semantic/define/command_walk.hpp"

#include "syntax/latex/kind.hpp"

namespace quorvel::semantic::define {

namespace {

constexpr tree::RawKind kCommand = static_cast<tree::RawKind>(syntax::SyntaxKind::COMMAND);
constexpr tree::RawKind kControlWord = static_cast<tree::RawKind>(syntax::SyntaxKind::CONTROL_WORD);

} // namespace

std::optional<std::string_view> green_command_name(const tree::GreenNode& command) {
  for (const tree::GreenElement* child : command.children()) {
    if (!child->is_token() || child->kind() != kControlWord) continue;
    std::string_view text = child->as_token()->text();
    while (!text.empty() && text.front() == '\\')
      text.remove_prefix(1);
    return text;
  }
  return std::nullopt;
}

CommandWalk::CommandWalk(tree::SyntaxNode start) {
  frames_.push_back(Frame{&start.green(), 0, 0});
  cursors_.push_back(std::move(start));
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
      if (cursors_.size() > frames_.size()) cursors_.pop_back();
      continue;
    }
    const std::uint32_t index = top.next_child++;
    const tree::GreenElement* child = top.green->child(index);
    if (!child->is_node()) continue;
    frames_.push_back(Frame{child->as_node(), index, 0});
    if (child->kind() == kCommand) return true;
  }
  return false;
}

const tree::SyntaxNode& CommandWalk::node() {
  // The start frame always has a cursor; each deeper one is made from its parent's.
  while (cursors_.size() < frames_.size()) {
    const Frame& frame = frames_[cursors_.size()];
    tree::SyntaxNode child = cursors_.back().child_at(frame.index_in_parent).node();
    cursors_.push_back(std::move(child));
  }
  return cursors_.back();
}

} // namespace quorvel::semantic::define

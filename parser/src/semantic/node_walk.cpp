#include "semantic/node_walk.hpp"

namespace quorvel::semantic {

NodeWalk::NodeWalk(tree::SyntaxNode start) {
  frames_.reserve(32);
  current_ = Frame{&start.green(), start.offset(), 0, 0};
  cursors_.push_back(std::move(start));
}

bool NodeWalk::next() {
  if (!started_) {
    started_ = true;
    entering_ = true;
    frames_.push_back(current_);
    return true;
  }
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    const std::uint32_t count = top.green->child_count();
    while (top.next_child < count) {
      const std::uint32_t index = top.next_child++;
      const tree::GreenElement* child = top.green->child(index);
      if (!child->is_node()) continue;
      current_ = Frame{child->as_node(), top.offset + top.green->child_offset(index), index, 0};
      frames_.push_back(current_);
      entering_ = true;
      return true;
    }
    current_ = top;
    frames_.pop_back();
    if (cursors_.size() > frames_.size() && !frames_.empty()) cursors_.resize(frames_.size());
    entering_ = false;
    return true;
  }
  return false;
}

const tree::SyntaxNode& NodeWalk::cursor() {
  // The start frame always has a cursor; each deeper one is made from its parent's.
  while (cursors_.size() < frames_.size()) {
    const Frame& frame = frames_[cursors_.size()];
    tree::SyntaxNode child = cursors_.back().child_at(frame.index_in_parent).node();
    cursors_.push_back(std::move(child));
  }
  return cursors_[frames_.size() - 1];
}

} // namespace quorvel::semantic

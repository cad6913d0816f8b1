/*
 * Steps below a start node one element per call, with a stack frame for each node being read. A
 * returned node gets its own frame only on the following next(), so parent_green() and cursor()
 * still see the frame that holds it.
 */
#include "linter/element_walk.hpp"

namespace quorvel::linter {

ElementWalk::ElementWalk(tree::SyntaxNode start) {
  offset_ = start.offset();
  frames_.push_back(Frame{&start.green(), 0, 0, offset_});
  cursors_.push_back(std::move(start));
}

bool ElementWalk::next() {
  if (descend_) {
    frames_.push_back(Frame{element_->as_node(), element_index_, 0, offset_});
    descend_ = false;
  }
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    if (top.next_child == top.node->child_count()) {
      frames_.pop_back();
      // A cursor left from a popped frame would be taken for the next node pushed at that depth,
      // so cursors_ never outgrows frames_.
      if (cursors_.size() > frames_.size()) cursors_.resize(frames_.size());
      continue;
    }
    element_index_ = top.next_child++;
    element_ = top.node->children()[element_index_];
    offset_ = top.offset + top.node->child_offset(element_index_);
    descend_ = element_->is_node();
    return true;
  }
  element_ = nullptr;
  return false;
}

const tree::SyntaxNode& ElementWalk::frame_cursor(std::size_t depth) {
  while (cursors_.size() <= depth) {
    const std::size_t made = cursors_.size();
    cursors_.push_back(cursors_.back().child_at(frames_[made].index_in_parent).node());
  }
  return cursors_[depth];
}

tree::SyntaxElement ElementWalk::cursor() {
  return frame_cursor(frames_.size() - 1).child_at(element_index_);
}

} // namespace quorvel::linter

#include "semantic/node_walk.hpp"

namespace quorvel::semantic {

NodeWalk::NodeWalk(tree::SyntaxNode start) {
  frames_.reserve(32);
  current_ = Frame{&start.green(), start.offset(), 0, 0};
  cursors_.push_back(std::move(start));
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

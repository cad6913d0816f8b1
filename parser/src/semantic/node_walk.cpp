#include "semantic/node_walk.hpp"

namespace quorvel::semantic {

NodeWalk::NodeWalk(tree::SyntaxNode start) {
  frames_.reserve(32);
  current_ = Frame{&start.green(), start.offset(), 0, 0};
  cursors_.push_back(std::move(start));
}

const tree::SyntaxNode& NodeWalk::cursor() {
  deepest_cursor(frames_, cursors_);
  return cursors_[frames_.size() - 1];
}

} // namespace quorvel::semantic

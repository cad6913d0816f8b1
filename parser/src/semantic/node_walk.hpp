#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

// A preorder walk with enter and leave events over the nodes of a subtree, read from the green
// tree: no cursor is made per node, so passing over a document costs no allocation per node.
// A cursor is made only for a node that the caller asks for, from the cursors of its open
// ancestors (each made once). The walk keeps its own stack, so any depth is fine.
//
//   NodeWalk walk(root);
//   while (walk.next()) if (walk.entering() && walk.kind() == K::COMMAND) use(walk.cursor());
namespace quorvel::semantic {

class NodeWalk {
public:
  explicit NodeWalk(tree::SyntaxNode start);

  // Moves to the next event: entering a node (before its children) or leaving it (after
  // them). The start node is entered first and left last. False when the walk is over.
  bool next();

  bool entering() const { return entering_; }
  const tree::GreenNode& green() const { return *current_.green; }
  syntax::SyntaxKind kind() const { return syntax::from_raw(current_.green->kind()); }
  tree::TextSize offset() const { return current_.offset; }
  tree::TextRange range() const {
    return tree::TextRange::at(current_.offset, current_.green->text_len());
  }
  // The number of nodes open around the current one (0 for the start node).
  std::size_t depth() const { return entering_ ? frames_.size() - 1 : frames_.size(); }

  // After an enter event: the node's children are not visited; its leave event comes next.
  void skip_subtree() { frames_.back().next_child = frames_.back().green->child_count(); }

  // A cursor on the current node. Only on an enter event.
  const tree::SyntaxNode& cursor();

private:
  struct Frame {
    const tree::GreenNode* green;
    tree::TextSize offset;
    std::uint32_t index_in_parent;
    std::uint32_t next_child;
  };
  std::vector<Frame> frames_;
  // Cursors of the first frames, made on demand (never more than there are frames).
  std::vector<tree::SyntaxNode> cursors_;
  Frame current_{};
  bool entering_ = false;
  bool started_ = false;
};

inline bool NodeWalk::next() {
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

} // namespace quorvel::semantic

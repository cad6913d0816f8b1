#pragma once

#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <vector>

namespace quorvel::linter {

// Every node and token below a node (the node itself excluded), in preorder, read from the
// green tree: no cursor is made per element, only for the elements the caller asks for (from
// cursors of their ancestors, each made once and kept while the walk is inside it). The walk
// keeps its own stack, so any depth is fine.
class ElementWalk {
public:
  explicit ElementWalk(tree::SyntaxNode start);

  // Moves to the next element; false at the end of the subtree.
  bool next();

  const tree::GreenElement& green() const { return *element_; }
  tree::RawKind raw_kind() const { return element_->kind(); }
  // The node holding the current element.
  const tree::GreenNode& parent_green() const { return *frames_.back().node; }
  // The absolute offset of the current element.
  tree::TextSize offset() const { return offset_; }

  // A cursor on the current element.
  tree::SyntaxElement cursor();

private:
  struct Frame {
    const tree::GreenNode* node;
    std::uint32_t index_in_parent;
    std::uint32_t next_child;
    tree::TextSize offset; // of the node
  };
  // The cursor of the node of frame `depth`.
  const tree::SyntaxNode& frame_cursor(std::size_t depth);

  std::vector<Frame> frames_;
  std::vector<tree::SyntaxNode> cursors_; // of the first frames, made on demand
  const tree::GreenElement* element_ = nullptr;
  std::uint32_t element_index_ = 0;
  tree::TextSize offset_ = 0;
  bool descend_ = false; // the current element is a node whose children come next
};

} // namespace quorvel::linter

#pragma once

// Walks over the tokens of a subtree in document order, read from the green tree: no cursor is
// made per node, so a scan of the whole document allocates nothing per element. For the scans
// that a formatting call makes once over the document, and for the subtree tests of the layout.

#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::formatter::core {

inline syntax::SyntaxKind green_kind(const tree::GreenElement& element) {
  return static_cast<syntax::SyntaxKind>(element.kind());
}

// The stack of a walk over green nodes: for each open node, the next child to visit and the
// absolute offset of the node, so that each child's offset is one addition away.
class GreenFrames {
public:
  struct Frame {
    const tree::GreenNode* node;
    const tree::GreenElement* const* next;
    const tree::GreenElement* const* end;
    const tree::TextSize* offsets;
    tree::TextSize offset;
  };

  GreenFrames() { frames_.reserve(16); }

  void enter(const tree::GreenNode& node, tree::TextSize offset) {
    const std::span<const tree::GreenElement* const> children = node.children();
    frames_.push_back(Frame{&node, children.data(), children.data() + children.size(),
                            node.offsets().data(), offset});
  }
  bool empty() const { return frames_.empty(); }
  Frame& top() { return frames_.back(); }
  void pop() { frames_.pop_back(); }

  // The child indices from the first node down to the last element visited.
  std::vector<std::uint32_t> path() const {
    std::vector<std::uint32_t> out;
    out.reserve(frames_.size());
    for (const Frame& frame : frames_)
      out.push_back(static_cast<std::uint32_t>(frame.next - frame.node->children().data() - 1));
    return out;
  }

private:
  std::vector<Frame> frames_;
};

// The tokens below one node, in document order, each with its absolute offset. The path of
// child indices from the walk's node down to the current token is kept, so that the rare token
// that needs its place in the tree can be reached with a cursor (`token_at_path`).
class GreenTokenWalk {
public:
  GreenTokenWalk(const tree::GreenNode& node, tree::TextSize offset) {
    frames_.enter(node, offset);
  }
  explicit GreenTokenWalk(const tree::SyntaxNode& node)
      : GreenTokenWalk(node.green(), node.offset()) {}

  // Advances to the next token; false at the end of the subtree.
  bool next() {
    while (!frames_.empty()) {
      GreenFrames::Frame& top = frames_.top();
      if (top.next == top.end) {
        frames_.pop();
        continue;
      }
      const tree::GreenElement* child = *top.next++;
      const tree::TextSize offset = top.offset + *top.offsets++;
      if (child->is_node()) {
        frames_.enter(*child->as_node(), offset);
        continue;
      }
      token_ = child->as_token();
      offset_ = offset;
      return true;
    }
    token_ = nullptr;
    return false;
  }

  const tree::GreenToken& token() const { return *token_; }
  syntax::SyntaxKind kind() const { return green_kind(*token_); }
  tree::TextSize offset() const { return offset_; }
  tree::TextSize end() const { return offset_ + token_->text_len(); }

  // The child indices from the walk's node down to the current token.
  std::vector<std::uint32_t> path() const { return frames_.path(); }

private:
  GreenFrames frames_;
  const tree::GreenToken* token_ = nullptr;
  tree::TextSize offset_ = 0;
};

// Every node and token below one node (the node itself excluded), in preorder, each with its
// absolute offset and the path of child indices that leads to it from the walk's node.
class GreenWalk {
public:
  explicit GreenWalk(const tree::SyntaxNode& node) : GreenWalk(node.green(), node.offset()) {}
  GreenWalk(const tree::GreenNode& node, tree::TextSize offset) { frames_.enter(node, offset); }

  // Advances to the next element; false at the end of the subtree.
  bool next() {
    if (entered_) {
      frames_.enter(*element_->as_node(), offset_);
      entered_ = false;
    }
    while (!frames_.empty()) {
      GreenFrames::Frame& top = frames_.top();
      if (top.next == top.end) {
        frames_.pop();
        continue;
      }
      element_ = *top.next++;
      offset_ = top.offset + *top.offsets++;
      // A node's children come next: its frame is entered on the next call, so that the path
      // leads to the node itself until then.
      entered_ = element_->is_node();
      return true;
    }
    return false;
  }

  const tree::GreenElement& element() const { return *element_; }
  syntax::SyntaxKind kind() const { return green_kind(*element_); }
  tree::TextSize offset() const { return offset_; }

  std::vector<std::uint32_t> path() const { return frames_.path(); }

private:
  GreenFrames frames_;
  const tree::GreenElement* element_ = nullptr;
  tree::TextSize offset_ = 0;
  bool entered_ = false;
};

// Whether some token below the node satisfies `pred(token, kind)`; stops at the first.
template <class Pred>
bool any_green_token(const tree::GreenNode& node, Pred&& pred) {
  GreenTokenWalk walk(node, 0);
  while (walk.next()) {
    if (pred(walk.token(), walk.kind())) return true;
  }
  return false;
}

// Cursors for nodes that a walk from one node reached, made from their paths. Consecutive
// paths share their beginning, so each cursor is made from the last one's common ancestor:
// a walk that asks for many nodes makes each ancestor once, not once per descendant.
class PathCursors {
public:
  explicit PathCursors(const tree::SyntaxNode& base) : base_(base) {}

  tree::SyntaxNode at(std::span<const std::uint32_t> path) {
    std::size_t shared = 0;
    while (shared < path.size() && shared < indices_.size() && indices_[shared] == path[shared])
      ++shared;
    indices_.resize(shared);
    nodes_.resize(shared);
    for (std::size_t i = shared; i < path.size(); ++i) {
      const tree::SyntaxNode& parent = i == 0 ? base_ : nodes_.back();
      tree::SyntaxNode child = parent.child_at(path[i]).node();
      indices_.push_back(path[i]);
      nodes_.push_back(std::move(child));
    }
    return path.empty() ? base_ : nodes_.back();
  }

private:
  tree::SyntaxNode base_;
  std::vector<std::uint32_t> indices_;
  std::vector<tree::SyntaxNode> nodes_;
};

// The first token below the node in document order (what `SyntaxNode::first_token` finds),
// read from the green tree; null for a node without tokens.
const tree::GreenToken* first_green_token(const tree::GreenNode& node);

// The last token at or below a green element; none where an empty node stands last.
const tree::GreenToken* last_green_token(const tree::GreenElement* element);

// The token that a walk from `node` reached by `path` (child indices, the last one a token's).
tree::SyntaxToken token_at_path(const tree::SyntaxNode& node, std::span<const std::uint32_t> path);

} // namespace quorvel::formatter::core

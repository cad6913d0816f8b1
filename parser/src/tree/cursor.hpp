#pragma once

#include "tree/green.hpp"

#include <atomic>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::tree {

class SyntaxNode;
class SyntaxToken;
class SyntaxElement;
// The link that a `NodeChain` follows from one node to the next.
enum class ChainLink : std::uint8_t { NextSibling, Parent };
template <ChainLink Link>
class NodeChain;
template <class Item>
class PreorderWalk;
template <class Item>
class DescendantsWalk;

namespace detail {
// One cursor position: a green node with its parent cursor, its index among the parent's
// children and its absolute offset. Shared by an atomic count; the root holds a reference to
// its green node, every other position borrows its green node from the parent.
struct NodeData {
  std::atomic<std::uint32_t> refs{1};
  std::uint32_t index = 0;
  TextSize offset = 0;
  NodeData* parent = nullptr;
  const GreenNode* green = nullptr;
};
inline void retain(NodeData* d) {
  d->refs.fetch_add(1, std::memory_order_relaxed);
}
// Frees a position whose last reference is gone and, iteratively, every ancestor position
// that it alone kept alive.
void free_chain(NodeData* d);
// Releases a cursor position; the last reference frees it (`free_chain`).
inline void release(NodeData* d) {
  if (d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) free_chain(d);
}
} // namespace detail

enum class WalkEventKind : std::uint8_t { Enter, Leave };

template <class T>
struct WalkEvent {
  WalkEventKind kind;
  T item;
  bool is_enter() const { return kind == WalkEventKind::Enter; }
  bool is_leave() const { return kind == WalkEventKind::Leave; }
};

// A node of a syntax tree with its parent and absolute offset. Cheap to copy (one pointer
// with an atomic count); made on demand while walking the immutable green tree.
class SyntaxNode {
public:
  SyntaxNode() = default;
  // A root cursor over a green node; offsets start at 0.
  static SyntaxNode new_root(GreenNodeRef green);

  SyntaxNode(const SyntaxNode& o) : d_(o.d_) {
    if (d_) detail::retain(d_);
  }
  SyntaxNode(SyntaxNode&& o) noexcept : d_(std::exchange(o.d_, nullptr)) {}
  SyntaxNode& operator=(SyntaxNode o) noexcept {
    std::swap(d_, o.d_);
    return *this;
  }
  ~SyntaxNode() {
    if (d_) detail::release(d_);
  }

  explicit operator bool() const { return d_ != nullptr; }
  // Two cursors are equal when they stand on the same green node at the same place.
  friend bool operator==(const SyntaxNode& a, const SyntaxNode& b) {
    if (a.d_ == b.d_) return true;
    if (!a.d_ || !b.d_) return false;
    return a.d_->green == b.d_->green && a.d_->offset == b.d_->offset && a.d_->index == b.d_->index;
  }

  RawKind raw_kind() const { return d_->green->kind(); }
  const GreenNode& green() const { return *d_->green; }
  GreenNodeRef green_ref() const { return GreenNodeRef::share(d_->green); }
  TextSize offset() const { return d_->offset; }
  TextRange text_range() const { return TextRange::at(d_->offset, d_->green->text_len()); }
  std::uint32_t index() const { return d_->index; }
  std::string text() const { return d_->green->text(); }

  std::optional<SyntaxNode> parent() const;
  SyntaxNode root() const;
  std::size_t depth() const;

  std::uint32_t child_count() const { return d_->green->child_count(); }
  SyntaxElement child_at(std::uint32_t index) const;
  // Appends every child, nodes and tokens in order, to `out`: what `child_at` gives for each
  // index, with one reference count taken for all of them.
  void append_children(std::vector<SyntaxElement>& out) const;

  std::optional<SyntaxNode> first_child() const;
  std::optional<SyntaxNode> last_child() const;
  std::optional<SyntaxElement> first_child_or_token() const;
  std::optional<SyntaxElement> last_child_or_token() const;
  std::optional<SyntaxNode> next_sibling() const;
  std::optional<SyntaxNode> prev_sibling() const;
  std::optional<SyntaxElement> next_sibling_or_token() const;
  std::optional<SyntaxElement> prev_sibling_or_token() const;
  // The first and last token below this node, descending through child nodes.
  std::optional<SyntaxToken> first_token() const;
  std::optional<SyntaxToken> last_token() const;

  using Children = NodeChain<ChainLink::NextSibling>;
  class ChildrenWithTokens;
  using Ancestors = NodeChain<ChainLink::Parent>;
  using Preorder = PreorderWalk<SyntaxNode>;
  using PreorderWithTokens = PreorderWalk<SyntaxElement>;
  using Descendants = DescendantsWalk<SyntaxNode>;
  using DescendantsWithTokens = DescendantsWalk<SyntaxElement>;

  Children children() const;                       // child nodes, tokens skipped
  ChildrenWithTokens children_with_tokens() const; // child nodes and tokens in order
  Ancestors ancestors() const;                     // this node, its parent, ... up to the root
  Preorder preorder() const;                       // enter/leave events over this subtree's nodes
  PreorderWithTokens preorder_with_tokens() const;
  Descendants descendants() const; // this node and every node below, in preorder
  DescendantsWithTokens descendants_with_tokens() const;

  // What lies at a byte offset: nothing (offset outside this node), one token, or the two
  // tokens on either side of a boundary (left first).
  class TokenAtOffset;
  TokenAtOffset token_at_offset(TextSize offset) const;

  // The smallest element of this subtree whose range contains the range. The range must lie
  // inside this node's range, else this node is answered.
  SyntaxElement covering_element(TextRange range) const;

  // A new root in which this node is replaced by `replacement`; everything else is shared.
  GreenNodeRef replace_with(GreenNodeRef replacement) const;
  // A new root in which the `count` children of this node from `first` on are replaced by
  // `replacement`; everything else is shared.
  GreenNodeRef splice_children(std::uint32_t first, std::uint32_t count,
                               std::span<const GreenElementRef> replacement) const;

private:
  friend class SyntaxToken;
  friend class SyntaxElement;
  explicit SyntaxNode(detail::NodeData* adopted) : d_(adopted) {}
  SyntaxNode child_node(std::uint32_t index) const;
  detail::NodeData* d_ = nullptr;
};

// A token of a syntax tree with its parent and absolute offset.
class SyntaxToken {
public:
  SyntaxToken() = default;

  explicit operator bool() const { return green_ != nullptr; }
  friend bool operator==(const SyntaxToken& a, const SyntaxToken& b) {
    return a.green_ == b.green_ && a.offset_ == b.offset_ && a.index_ == b.index_ &&
           a.parent_ == b.parent_;
  }

  RawKind raw_kind() const { return green_->kind(); }
  const GreenToken& green() const { return *green_; }
  std::string_view text() const { return green_->text(); }
  TextSize offset() const { return offset_; }
  TextRange text_range() const { return TextRange::at(offset_, green_->text_len()); }
  std::uint32_t index() const { return index_; }

  const SyntaxNode& parent() const { return parent_; }
  std::optional<SyntaxElement> next_sibling_or_token() const;
  std::optional<SyntaxElement> prev_sibling_or_token() const;
  // The next and previous token of the whole tree, across node boundaries.
  std::optional<SyntaxToken> next_token() const;
  std::optional<SyntaxToken> prev_token() const;
  SyntaxNode::Ancestors ancestors() const; // the parent, its parent, ... up to the root

  // A new root in which this token is replaced; everything else is shared.
  GreenNodeRef replace_with(GreenTokenRef replacement) const;

private:
  friend class SyntaxNode;
  friend class SyntaxElement;
  SyntaxToken(SyntaxNode parent, std::uint32_t index, TextSize offset, const GreenToken* green)
      : parent_(std::move(parent)), green_(green), index_(index), offset_(offset) {}
  SyntaxNode parent_;
  const GreenToken* green_ = nullptr;
  std::uint32_t index_ = 0;
  TextSize offset_ = 0;
};

// Either a node or a token.
class SyntaxElement {
public:
  SyntaxElement(SyntaxNode node) : node_(std::move(node)) {}
  SyntaxElement(SyntaxToken token) : token_(std::move(token)), is_token_(true) {}

  bool is_node() const { return !is_token_; }
  bool is_token() const { return is_token_; }
  const SyntaxNode* as_node() const { return is_token_ ? nullptr : &node_; }
  const SyntaxToken* as_token() const { return is_token_ ? &token_ : nullptr; }
  const SyntaxNode& node() const { return node_; }
  const SyntaxToken& token() const { return token_; }

  RawKind raw_kind() const { return is_token_ ? token_.raw_kind() : node_.raw_kind(); }
  TextRange text_range() const { return is_token_ ? token_.text_range() : node_.text_range(); }
  std::optional<SyntaxNode> parent() const {
    if (is_token_) return token_.parent();
    return node_.parent();
  }
  std::optional<SyntaxElement> next_sibling_or_token() const {
    return is_token_ ? token_.next_sibling_or_token() : node_.next_sibling_or_token();
  }
  std::optional<SyntaxElement> prev_sibling_or_token() const {
    return is_token_ ? token_.prev_sibling_or_token() : node_.prev_sibling_or_token();
  }
  friend bool operator==(const SyntaxElement& a, const SyntaxElement& b) {
    if (a.is_token_ != b.is_token_) return false;
    return a.is_token_ ? a.token_ == b.token_ : a.node_ == b.node_;
  }

private:
  SyntaxNode node_;
  SyntaxToken token_;
  bool is_token_ = false;
};

class SyntaxNode::TokenAtOffset {
public:
  enum class Kind : std::uint8_t { None, Single, Between };
  TokenAtOffset() = default;
  explicit TokenAtOffset(SyntaxToken single) : kind_(Kind::Single), left_(std::move(single)) {}
  TokenAtOffset(SyntaxToken left, SyntaxToken right)
      : kind_(Kind::Between), left_(std::move(left)), right_(std::move(right)) {}

  Kind kind() const { return kind_; }
  bool is_none() const { return kind_ == Kind::None; }
  // The single token, or the left one of two.
  const SyntaxToken& left() const { return left_; }
  // The single token, or the right one of two.
  const SyntaxToken& right() const { return kind_ == Kind::Between ? right_ : left_; }

private:
  Kind kind_ = Kind::None;
  SyntaxToken left_;
  SyntaxToken right_;
};

// ---- iteration ranges -------------------------------------------------------------------
// Each range is a single-pass sequence: `for (auto x : node.children())`.

// The nodes of a chain that starts with a given node (none: the chain is empty) and follows
// each node's next sibling or its parent.
template <ChainLink Link>
class NodeChain {
public:
  class iterator {
  public:
    using value_type = SyntaxNode;
    using difference_type = std::ptrdiff_t;
    const SyntaxNode& operator*() const { return cur_; }
    iterator& operator++() {
      auto n = Link == ChainLink::Parent ? cur_.parent() : cur_.next_sibling();
      cur_ = n ? std::move(*n) : SyntaxNode();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !cur_; }

  private:
    friend class NodeChain;
    SyntaxNode cur_;
  };
  explicit NodeChain(SyntaxNode first) : first_(std::move(first)) {}
  iterator begin() const {
    iterator it;
    it.cur_ = first_;
    return it;
  }
  std::default_sentinel_t end() const { return {}; }

private:
  SyntaxNode first_;
};

class SyntaxNode::ChildrenWithTokens {
public:
  class iterator {
  public:
    using value_type = SyntaxElement;
    using difference_type = std::ptrdiff_t;
    SyntaxElement operator*() const { return parent_.child_at(index_); }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return index_ >= parent_.child_count(); }

  private:
    friend class ChildrenWithTokens;
    SyntaxNode parent_;
    std::uint32_t index_ = 0;
  };
  explicit ChildrenWithTokens(SyntaxNode parent) : parent_(std::move(parent)) {}
  iterator begin() const {
    iterator it;
    it.parent_ = parent_;
    return it;
  }
  std::default_sentinel_t end() const { return {}; }

private:
  SyntaxNode parent_;
};

namespace detail {
// One step of a preorder walk below `start`: the event after `event`, in place; false when the
// walk is over. With `skip`, an Enter event does not descend into its node.
bool preorder_step(WalkEvent<SyntaxNode>& event, bool skip, const SyntaxNode& start);
bool preorder_step(WalkEvent<SyntaxElement>& event, bool skip, const SyntaxNode& start);
} // namespace detail

// Enter and leave events over a subtree, in preorder: over its nodes (`Item` is `SyntaxNode`)
// or over its nodes and tokens (`Item` is `SyntaxElement`).
template <class Item>
class PreorderWalk {
public:
  class iterator {
  public:
    using value_type = WalkEvent<Item>;
    using difference_type = std::ptrdiff_t;
    const WalkEvent<Item>& operator*() const { return *cur_; }
    iterator& operator++() {
      if (!detail::preorder_step(*cur_, std::exchange(skip_, false), start_)) cur_.reset();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !cur_.has_value(); }
    // After an Enter event, do not descend into that node: its Leave event comes next.
    void skip_subtree() { skip_ = true; }

  private:
    friend class PreorderWalk;
    bool skip_ = false;
    SyntaxNode start_;
    std::optional<WalkEvent<Item>> cur_;
  };
  explicit PreorderWalk(SyntaxNode start) : start_(std::move(start)) {}
  iterator begin() const {
    iterator it;
    it.start_ = start_;
    it.cur_ = WalkEvent<Item>{WalkEventKind::Enter, Item(start_)};
    return it;
  }
  std::default_sentinel_t end() const { return {}; }

private:
  SyntaxNode start_;
};

// The items of the Enter events of a `PreorderWalk`: the start node and everything below it.
template <class Item>
class DescendantsWalk {
public:
  class iterator {
  public:
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    const Item& operator*() const { return (*walk_).item; }
    iterator& operator++() {
      do {
        ++walk_;
      } while (!(walk_ == std::default_sentinel) && !(*walk_).is_enter());
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return walk_ == std::default_sentinel; }

  private:
    friend class DescendantsWalk;
    typename PreorderWalk<Item>::iterator walk_;
  };
  explicit DescendantsWalk(SyntaxNode start) : walk_(std::move(start)) {}
  iterator begin() const {
    iterator it;
    it.walk_ = walk_.begin();
    return it;
  }
  std::default_sentinel_t end() const { return {}; }

private:
  PreorderWalk<Item> walk_;
};

inline SyntaxNode::Children SyntaxNode::children() const {
  std::optional<SyntaxNode> first = first_child();
  return Children(first ? std::move(*first) : SyntaxNode());
}
inline SyntaxNode::ChildrenWithTokens SyntaxNode::children_with_tokens() const {
  return ChildrenWithTokens(*this);
}
inline SyntaxNode::Ancestors SyntaxNode::ancestors() const {
  return Ancestors(*this);
}
inline SyntaxNode::Preorder SyntaxNode::preorder() const {
  return Preorder(*this);
}
inline SyntaxNode::PreorderWithTokens SyntaxNode::preorder_with_tokens() const {
  return PreorderWithTokens(*this);
}
inline SyntaxNode::Descendants SyntaxNode::descendants() const {
  return Descendants(*this);
}
inline SyntaxNode::DescendantsWithTokens SyntaxNode::descendants_with_tokens() const {
  return DescendantsWithTokens(*this);
}
inline SyntaxNode::Ancestors SyntaxToken::ancestors() const {
  return SyntaxNode::Ancestors(parent_);
}

} // namespace quorvel::tree

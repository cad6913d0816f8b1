#include "tree/cursor.hpp"

#include "base/block_pool.hpp"

#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

namespace quorvel::tree {

namespace detail {

namespace {

// Cursor positions come from the thread's block pool: a walk makes and drops one position per
// node it visits, and taking a freed block back costs a few instructions where `new` and
// `delete` cost about a hundred.
static_assert(std::is_trivially_destructible_v<NodeData>);

NodeData* new_position() {
  return base::pool_new<NodeData>();
}

void free_position(NodeData* d) {
  base::pool_delete(d);
}

} // namespace

void free_chain(NodeData* d) {
  // Walk up iteratively: a cursor deep in a tree may hold the last reference to a long chain
  // of ancestor positions.
  for (;;) {
    NodeData* parent = d->parent;
    if (!parent) d->green->release(); // the root owns its green node
    free_position(d);
    if (!parent || parent->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    d = parent;
  }
}

} // namespace detail

using detail::NodeData;

SyntaxNode SyntaxNode::new_root(GreenNodeRef green) {
  NodeData* d = detail::new_position();
  d->green = green.leak();
  return SyntaxNode(d);
}

SyntaxNode SyntaxNode::child_node(std::uint32_t index) const {
  NodeData* d = detail::new_position();
  detail::retain(d_);
  d->parent = d_;
  d->index = index;
  d->offset = d_->offset + d_->green->child_offset(index);
  d->green = d_->green->child(index)->as_node();
  return SyntaxNode(d);
}

SyntaxElement SyntaxNode::child_at(std::uint32_t index) const {
  const GreenElement* c = d_->green->child(index);
  if (c->is_node()) return SyntaxElement(child_node(index));
  return SyntaxElement(
      SyntaxToken(*this, index, d_->offset + d_->green->child_offset(index), c->as_token()));
}

void SyntaxNode::append_children(std::vector<SyntaxElement>& out) const {
  const GreenNode& g = *d_->green;
  const std::uint32_t count = g.child_count();
  if (count == 0) return;
  out.reserve(out.size() + count);
  // Every child holds a reference to this position: taken at once, and what is not handed
  // out (a position that could not be allocated) is given back.
  d_->refs.fetch_add(count, std::memory_order_relaxed);
  const std::span<const TextSize> offsets = g.offsets();
  std::uint32_t i = 0;
  try {
    for (; i < count; ++i) {
      const GreenElement* c = g.child(i);
      const TextSize offset = d_->offset + offsets[i];
      if (c->is_node()) {
        NodeData* d = detail::new_position();
        d->parent = d_;
        d->index = i;
        d->offset = offset;
        d->green = c->as_node();
        out.emplace_back(SyntaxNode(d));
      } else {
        out.emplace_back(SyntaxToken(SyntaxNode(d_), i, offset, c->as_token()));
      }
    }
  } catch (...) {
    // `*this` still holds its own reference, so the count cannot reach zero here.
    d_->refs.fetch_sub(count - i, std::memory_order_relaxed);
    throw;
  }
}

std::optional<SyntaxNode> SyntaxNode::parent() const {
  if (!d_->parent) return std::nullopt;
  detail::retain(d_->parent);
  return SyntaxNode(d_->parent);
}

SyntaxNode SyntaxNode::root() const {
  NodeData* d = d_;
  while (d->parent)
    d = d->parent;
  detail::retain(d);
  return SyntaxNode(d);
}

std::size_t SyntaxNode::depth() const {
  std::size_t n = 0;
  for (NodeData* d = d_->parent; d; d = d->parent)
    ++n;
  return n;
}

std::optional<SyntaxNode> SyntaxNode::first_child() const {
  const GreenNode& g = *d_->green;
  for (std::uint32_t i = 0; i < g.child_count(); ++i) {
    if (g.child(i)->is_node()) return child_node(i);
  }
  return std::nullopt;
}

std::optional<SyntaxNode> SyntaxNode::last_child() const {
  const GreenNode& g = *d_->green;
  for (std::uint32_t i = g.child_count(); i-- > 0;) {
    if (g.child(i)->is_node()) return child_node(i);
  }
  return std::nullopt;
}

std::optional<SyntaxElement> SyntaxNode::first_child_or_token() const {
  if (child_count() == 0) return std::nullopt;
  return child_at(0);
}

std::optional<SyntaxElement> SyntaxNode::last_child_or_token() const {
  if (child_count() == 0) return std::nullopt;
  return child_at(child_count() - 1);
}

std::optional<SyntaxNode> SyntaxNode::next_sibling() const {
  NodeData* p = d_->parent;
  if (!p) return std::nullopt;
  const GreenNode& g = *p->green;
  for (std::uint32_t i = d_->index + 1; i < g.child_count(); ++i) {
    if (g.child(i)->is_node()) {
      detail::retain(p);
      return SyntaxNode(p).child_node(i);
    }
  }
  return std::nullopt;
}

std::optional<SyntaxNode> SyntaxNode::prev_sibling() const {
  NodeData* p = d_->parent;
  if (!p) return std::nullopt;
  const GreenNode& g = *p->green;
  for (std::uint32_t i = d_->index; i-- > 0;) {
    if (g.child(i)->is_node()) {
      detail::retain(p);
      return SyntaxNode(p).child_node(i);
    }
  }
  return std::nullopt;
}

std::optional<SyntaxElement> SyntaxNode::next_sibling_or_token() const {
  NodeData* p = d_->parent;
  if (!p || d_->index + 1 >= p->green->child_count()) return std::nullopt;
  detail::retain(p);
  return SyntaxNode(p).child_at(d_->index + 1);
}

std::optional<SyntaxElement> SyntaxNode::prev_sibling_or_token() const {
  NodeData* p = d_->parent;
  if (!p || d_->index == 0) return std::nullopt;
  detail::retain(p);
  return SyntaxNode(p).child_at(d_->index - 1);
}

namespace {

// The element after (or before) `from` in document order, climbing out of parents that have
// no further children, but never out of `limit` (nothing once the walk would leave it).
std::optional<SyntaxElement> step_out(SyntaxElement from, const SyntaxNode* limit, bool forward) {
  for (;;) {
    std::optional<SyntaxElement> n =
        forward ? from.next_sibling_or_token() : from.prev_sibling_or_token();
    if (n) return n;
    std::optional<SyntaxNode> p = from.parent();
    if (!p || (limit && *p == *limit)) return std::nullopt;
    from = SyntaxElement(std::move(*p));
  }
}

// The first (or last) token at or below `e`, continuing past empty nodes within `limit`.
std::optional<SyntaxToken> edge_token(std::optional<SyntaxElement> e, const SyntaxNode* limit,
                                      bool forward) {
  while (e) {
    if (e->is_token()) return e->token();
    const SyntaxNode& n = e->node();
    std::optional<SyntaxElement> inner =
        forward ? n.first_child_or_token() : n.last_child_or_token();
    if (inner) {
      e = std::move(inner);
      continue;
    }
    e = step_out(*e, limit, forward);
  }
  return std::nullopt;
}

} // namespace

std::optional<SyntaxToken> SyntaxNode::first_token() const {
  return edge_token(first_child_or_token(), this, true);
}

std::optional<SyntaxToken> SyntaxNode::last_token() const {
  return edge_token(last_child_or_token(), this, false);
}

namespace {

// Descends from `node` to the token that holds `offset`, choosing at every level the child
// picked by `pick` (an index or none).
template <class Pick>
std::optional<SyntaxToken> descend(SyntaxNode node, Pick pick) {
  for (;;) {
    std::optional<std::uint32_t> i = pick(node);
    if (!i) return std::nullopt;
    SyntaxElement e = node.child_at(*i);
    if (e.is_token()) return e.token();
    node = e.node();
  }
}

} // namespace

SyntaxNode::TokenAtOffset SyntaxNode::token_at_offset(TextSize offset) const {
  const TextRange range = text_range();
  if (!range.contains_inclusive(offset)) return {};
  // The token that starts at or before the offset and reaches past it (right), and the one
  // that ends exactly at it (left).
  auto right = descend(*this, [offset](const SyntaxNode& n) -> std::optional<std::uint32_t> {
    const GreenNode& g = n.green();
    const TextSize rel = offset - n.offset();
    auto offs = g.offsets();
    // First child whose end lies after the offset.
    std::uint32_t lo = 0, hi = g.child_count();
    while (lo < hi) {
      std::uint32_t mid = (lo + hi) / 2;
      if (offs[mid] + g.child(mid)->text_len() <= rel)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == g.child_count() || offs[lo] > rel) return std::nullopt;
    return lo;
  });
  auto left = descend(*this, [offset](const SyntaxNode& n) -> std::optional<std::uint32_t> {
    const GreenNode& g = n.green();
    const TextSize rel = offset - n.offset();
    auto offs = g.offsets();
    // Last child whose start lies before the offset.
    std::uint32_t lo = 0, hi = g.child_count();
    while (lo < hi) {
      std::uint32_t mid = (lo + hi) / 2;
      if (offs[mid] < rel)
        lo = mid + 1;
      else
        hi = mid;
    }
    // Empty children hold no token; look further left past them.
    while (lo > 0 && g.child(lo - 1)->text_len() == 0)
      --lo;
    if (lo == 0) return std::nullopt;
    const std::uint32_t i = lo - 1;
    if (offs[i] + g.child(i)->text_len() < rel) return std::nullopt;
    return i;
  });
  if (left && right) {
    if (*left == *right) return TokenAtOffset(std::move(*left));
    if (left->text_range().end() == offset && right->text_range().start() == offset) {
      return TokenAtOffset(std::move(*left), std::move(*right));
    }
    return TokenAtOffset(std::move(*right));
  }
  if (right) return TokenAtOffset(std::move(*right));
  if (left) return TokenAtOffset(std::move(*left));
  return {};
}

SyntaxElement SyntaxNode::covering_element(TextRange range) const {
  SyntaxNode node = *this;
  if (!node.text_range().contains_range(range)) return SyntaxElement(node);
  for (;;) {
    const GreenNode& g = node.green();
    std::optional<std::uint32_t> found;
    const TextSize base = node.offset();
    // The children are sorted by offset: find the first whose end reaches the range's end
    // and check that it also starts at or before the range's start.
    std::uint32_t lo = 0, hi = g.child_count();
    auto offs = g.offsets();
    while (lo < hi) {
      std::uint32_t mid = (lo + hi) / 2;
      if (base + offs[mid] + g.child(mid)->text_len() < range.end())
        lo = mid + 1;
      else
        hi = mid;
    }
    for (std::uint32_t i = lo; i < g.child_count(); ++i) {
      const TextSize start = base + offs[i];
      if (start > range.start()) break;
      const TextSize end = start + g.child(i)->text_len();
      if (end >= range.end() && !(range.is_empty() && g.child(i)->text_len() == 0)) {
        found = i;
        break;
      }
    }
    if (!found) return SyntaxElement(node);
    SyntaxElement child = node.child_at(*found);
    if (child.is_token()) return child;
    node = child.node();
  }
}

GreenNodeRef SyntaxNode::replace_with(GreenNodeRef replacement) const {
  GreenNodeRef current = std::move(replacement);
  const NodeData* d = d_;
  while (d->parent) {
    current = d->parent->green->replace_child(d->index, current);
    d = d->parent;
  }
  return current;
}

GreenNodeRef SyntaxNode::splice_children(std::uint32_t first, std::uint32_t count,
                                         std::span<const GreenElementRef> replacement) const {
  return replace_with(d_->green->splice_children(first, count, replacement));
}

std::optional<SyntaxElement> SyntaxToken::next_sibling_or_token() const {
  if (index_ + 1 >= parent_.child_count()) return std::nullopt;
  return parent_.child_at(index_ + 1);
}

std::optional<SyntaxElement> SyntaxToken::prev_sibling_or_token() const {
  if (index_ == 0) return std::nullopt;
  return parent_.child_at(index_ - 1);
}

std::optional<SyntaxToken> SyntaxToken::next_token() const {
  return edge_token(step_out(SyntaxElement(*this), nullptr, true), nullptr, true);
}

std::optional<SyntaxToken> SyntaxToken::prev_token() const {
  return edge_token(step_out(SyntaxElement(*this), nullptr, false), nullptr, false);
}

GreenNodeRef SyntaxToken::replace_with(GreenTokenRef replacement) const {
  GreenNodeRef current = parent_.green().replace_child(index_, std::move(replacement));
  return parent_.replace_with(std::move(current));
}

// ---- preorder walks ----------------------------------------------------------------------

namespace detail {

bool preorder_step(WalkEvent<SyntaxNode>& ev, bool skip, const SyntaxNode& start) {
  if (ev.is_enter()) {
    if (std::optional<SyntaxNode> c = skip ? std::nullopt : ev.item.first_child()) {
      ev = WalkEvent<SyntaxNode>{WalkEventKind::Enter, std::move(*c)};
    } else {
      ev.kind = WalkEventKind::Leave;
    }
    return true;
  }
  if (ev.item == start) return false;
  if (std::optional<SyntaxNode> s = ev.item.next_sibling()) {
    ev = WalkEvent<SyntaxNode>{WalkEventKind::Enter, std::move(*s)};
  } else {
    ev = WalkEvent<SyntaxNode>{WalkEventKind::Leave, *ev.item.parent()};
  }
  return true;
}

bool preorder_step(WalkEvent<SyntaxElement>& ev, bool skip, const SyntaxNode& start) {
  if (ev.is_enter()) {
    if (const SyntaxNode* n = ev.item.as_node(); n && !skip) {
      if (std::optional<SyntaxElement> c = n->first_child_or_token()) {
        ev = WalkEvent<SyntaxElement>{WalkEventKind::Enter, std::move(*c)};
        return true;
      }
    }
    ev.kind = WalkEventKind::Leave;
    return true;
  }
  if (const SyntaxNode* n = ev.item.as_node(); n && *n == start) return false;
  if (std::optional<SyntaxElement> s = ev.item.next_sibling_or_token()) {
    ev = WalkEvent<SyntaxElement>{WalkEventKind::Enter, std::move(*s)};
  } else {
    ev = WalkEvent<SyntaxElement>{WalkEventKind::Leave, SyntaxElement(*ev.item.parent())};
  }
  return true;
}

} // namespace detail

} // namespace quorvel::tree

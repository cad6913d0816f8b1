#include "tree/green.hpp"

#include "tree/green_make.hpp"
#include "tree/green_slab.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace quorvel::tree {

// Gives up slab elements in batches: the elements of a tree that die together mostly lie in
// the same slab, one after the other, so one update of a slab's count serves many of them.
// (A slab whose count is held back stays allocated a little longer, which is harmless.)
class SlabReleases {
public:
  SlabReleases() = default;
  SlabReleases(const SlabReleases&) = delete;
  SlabReleases& operator=(const SlabReleases&) = delete;
  ~SlabReleases() { flush(); }

  void add(const GreenElement* e) {
    const void* slab = GreenSlabs::slab_of(e);
    if (slab != slab_) {
      flush();
      slab_ = slab;
    }
    ++count_;
  }

private:
  void flush() {
    if (count_ != 0) GreenSlabs::release_many(slab_, count_);
    count_ = 0;
  }

  const void* slab_ = nullptr;
  std::uint32_t count_ = 0;
};

namespace {

// Drops one reference; true when it was the last. The only reference needs no atomic update:
// no other thread holds one, so none can take or drop one meanwhile.
bool drop_ref(const std::atomic<std::uint32_t>& refs) {
  if (refs.load(std::memory_order_acquire) == 1) return true;
  return const_cast<std::atomic<std::uint32_t>&>(refs).fetch_sub(1, std::memory_order_acq_rel) == 1;
}

// Drops `count` references at once; true when they were the last. References that are all
// held here need no atomic update, for the reason given above.
bool drop_refs(const std::atomic<std::uint32_t>& refs, std::uint32_t count) {
  if (refs.load(std::memory_order_acquire) == count) return true;
  return const_cast<std::atomic<std::uint32_t>&>(refs).fetch_sub(
             count, std::memory_order_acq_rel) == count;
}

} // namespace

// Drops the references of a dying tree to shared tokens in batches. The interned tokens (white
// space, braces, common words) are referenced thousands of times from one tree, and dropping
// each reference alone is an atomic update of the same few counts. The pending drops are kept
// in a small table indexed by the token's address; a token that takes another's place has the
// other's drops applied at once. Until then the tokens stay alive through the pending drops.
// The first drops go at once, so that a small subtree does not pay for the table.
class TokenReleases {
public:
  explicit TokenReleases(SlabReleases& batch) : batch_(batch) {}
  TokenReleases(const TokenReleases&) = delete;
  TokenReleases& operator=(const TokenReleases&) = delete;
  ~TokenReleases() {
    if (direct_ < kDirect) return;
    for (Pending& p : pending_)
      apply(p);
  }

  // Drops one reference to the token `t`.
  void add(const GreenElement* t) {
    if (direct_ < kDirect) {
      if (++direct_ == kDirect) pending_.fill(Pending{});
      if (drop_ref(t->refs_)) GreenElement::destroy(t, &batch_);
      return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(t);
    Pending& p = pending_[(address * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)];
    // The commonest case, a token dropped again, joins its pending drops without reading its
    // count: it is the same token (a live token's address is its own while the tree is freed).
    if (p.token == t) {
      ++p.count;
      return;
    }
    // The only reference (a token that is not shared) goes at once: none can be pending.
    if (t->refs_.load(std::memory_order_acquire) == 1) {
      GreenElement::destroy(t, &batch_);
      return;
    }
    apply(p);
    p.token = t;
    ++p.count;
  }

private:
  static constexpr unsigned kBits = 8;
  static constexpr std::uint32_t kDirect = 64;
  struct Pending {
    const GreenElement* token;
    std::uint32_t count;
  };

  void apply(Pending& p) {
    if (p.count != 0 && drop_refs(p.token->refs_, p.count)) GreenElement::destroy(p.token, &batch_);
    p.count = 0;
  }

  SlabReleases& batch_;
  std::uint32_t direct_ = 0;                             // drops made at once so far, up to kDirect
  std::array<Pending, std::size_t{1} << kBits> pending_; // filled when the table comes into use
};

void GreenElement::destroy(const GreenElement* e, SlabReleases* batch) {
  const bool in_slab = (e->flags_ & kInSlab) != 0;
  if (const GreenToken* t = e->as_token()) {
    t->~GreenToken();
  } else {
    e->as_node()->~GreenNode();
  }
  if (!in_slab) {
    ::operator delete(const_cast<GreenElement*>(e));
  } else if (batch != nullptr) {
    batch->add(e);
  } else {
    GreenSlabs::release(e);
  }
}

void GreenElement::release() const {
  if (!drop_ref(refs_)) return;
  if (is_token()) {
    destroy(this, nullptr);
    return;
  }
  // Free a whole subtree without recursing on its depth: children whose count drops to zero
  // wait on an explicit stack.
  SlabReleases batch;
  // Declared after `batch`: its last drops go through it.
  TokenReleases tokens(batch);
  std::vector<const GreenElement*> pending;
  pending.push_back(this);
  while (!pending.empty()) {
    // Only nodes wait here: tokens are dropped as their parents are freed.
    const auto* n = static_cast<const GreenNode*>(pending.back());
    pending.pop_back();
    const GreenNode::Borrow* borrow = n->borrow();
    const std::span<const GreenElement* const> owned =
        borrow ? n->children().subspan(borrow->first, borrow->count) : n->children();
    for (const GreenElement* c : owned) {
      if (c->is_token()) {
        tokens.add(c);
      } else if (drop_ref(c->refs_)) {
        pending.push_back(c);
      }
    }
    if (borrow != nullptr && drop_ref(borrow->base->refs_)) pending.push_back(borrow->base);
    // What `destroy` does for a node, here for every node of the tree.
    const bool in_slab = (n->flags_ & kInSlab) != 0;
    n->~GreenNode();
    if (in_slab) {
      batch.add(n);
    } else {
      ::operator delete(const_cast<GreenNode*>(n));
    }
  }
}

GreenTokenRef GreenToken::create(RawKind kind, std::string_view text, GreenSlabs* slabs) {
  const TextSize len = to_text_size(text.size());
  const std::size_t bytes = sizeof(GreenToken) + len;
  void* raw = slabs ? slabs->allocate(bytes) : nullptr;
  const bool in_slab = raw != nullptr;
  if (!in_slab) raw = ::operator new(bytes);
  auto* t = new (raw) GreenToken(kind, len, in_slab);
  if (len != 0) std::memcpy(static_cast<char*>(raw) + sizeof(GreenToken), text.data(), len);
  return GreenTokenRef::adopt(t);
}

GreenNodeRef GreenNode::create(RawKind kind, std::span<const GreenElementRef> children) {
  return detail::make_node(
      kind, children,
      [](const GreenElementRef& c) {
        c->retain();
        return c.get();
      },
      nullptr);
}

GreenNodeRef GreenNode::create_adopting(RawKind kind, std::span<GreenElementRef> children,
                                        GreenSlabs* slabs) {
  return detail::make_node(
      kind, children, [](GreenElementRef& c) { return c.leak(); }, slabs);
}

GreenNodeRef GreenNode::create_owning(RawKind kind, std::span<const GreenElement* const> children,
                                      GreenSlabs* slabs) {
  return detail::make_node(
      kind, children, [](const GreenElement* c) { return c; }, slabs);
}

std::uint32_t GreenNode::child_index_at(TextSize offset) const {
  auto offs = offsets();
  // The last child that starts at or before the offset, skipping back over empty children
  // only when the offset lies past their start.
  auto it = std::upper_bound(offs.begin(), offs.end(), offset);
  std::uint32_t index = it == offs.begin() ? 0 : static_cast<std::uint32_t>(it - offs.begin() - 1);
  return index;
}

GreenNodeRef GreenNode::replace_child(std::uint32_t index, GreenElementRef replacement) const {
  return splice_children(index, 1, std::span<const GreenElementRef>(&replacement, 1));
}

namespace {

// A copy of a node with at least this many children borrows them.
constexpr std::uint32_t kBorrowWidth = 256;
// At most this many borrowing copies stand in a chain; the next copy takes its own references,
// so that the old versions a chain keeps alive stay few.
constexpr std::uint32_t kMaxBorrowDepth = 16;

// Lays out the children of a splice: the children before `first` keep their offsets, the
// replacement and the children after it are laid out anew. `take` is called for every child
// that the new node keeps alive itself. Returns the new length.
template <class Take>
TextSize lay_out_splice(const GreenNode& node, std::uint32_t first, std::uint32_t count,
                        std::span<const GreenElementRef> replacement, const GreenElement** ptrs,
                        TextSize* offs, bool borrow, Take take) {
  const std::span<const GreenElement* const> old = node.children();
  std::copy(old.begin(), old.begin() + first, ptrs);
  std::copy(node.offsets().begin(), node.offsets().begin() + first, offs);
  if (!borrow) {
    for (std::uint32_t i = 0; i < first; ++i)
      take(old[i]);
  }
  TextSize len = first == 0 ? 0 : offs[first - 1] + old[first - 1]->text_len();
  std::uint32_t at = first;
  for (const GreenElementRef& c : replacement) {
    take(c.get());
    ptrs[at] = c.get();
    offs[at++] = len;
    len = checked_add(len, c->text_len());
  }
  for (std::uint32_t i = first + count; i < old.size(); ++i) {
    if (!borrow) take(old[i]);
    ptrs[at] = old[i];
    offs[at++] = len;
    len = checked_add(len, old[i]->text_len());
  }
  return len;
}

} // namespace

std::size_t GreenNode::borrow_offset(std::uint32_t count) {
  const std::size_t end =
      sizeof(GreenNode) + std::size_t{count} * (sizeof(const GreenElement*) + sizeof(TextSize));
  return (end + alignof(Borrow) - 1) / alignof(Borrow) * alignof(Borrow);
}

const GreenNode::Borrow* GreenNode::borrow() const {
  if ((flags() & kBorrows) == 0) return nullptr;
  return reinterpret_cast<const Borrow*>(reinterpret_cast<const char*>(this) +
                                         borrow_offset(child_count_));
}

std::span<const GreenElement* const> GreenNode::owned_children() const {
  const Borrow* b = borrow();
  if (!b) return children();
  return children().subspan(b->first, b->count);
}

const GreenNode* GreenNode::borrowed_from() const {
  const Borrow* b = borrow();
  return b ? b->base : nullptr;
}

GreenNodeRef GreenNode::splice_children(std::uint32_t first, std::uint32_t count,
                                        std::span<const GreenElementRef> replacement) const {
  const std::uint32_t old_count = child_count();
  if (first > old_count || count > old_count - first)
    base::internal_error("splice outside the children of a green node");
  const std::size_t wide_count = std::size_t{old_count} - count + replacement.size();
  if (wide_count > std::numeric_limits<std::uint32_t>::max())
    base::internal_error("too many children in one green node");
  const Borrow* b = borrow();
  const std::uint32_t depth = b ? b->depth + 1 : 1;
  if (old_count >= kBorrowWidth && depth <= kMaxBorrowDepth)
    return splice_borrowing(first, count, replacement, depth);
  return splice_owning(first, count, replacement);
}

GreenNodeRef GreenNode::splice_owning(std::uint32_t first, std::uint32_t count,
                                      std::span<const GreenElementRef> replacement) const {
  const auto new_count = static_cast<std::uint32_t>(child_count() - count + replacement.size());
  const std::size_t bytes =
      sizeof(GreenNode) + std::size_t{new_count} * (sizeof(const GreenElement*) + sizeof(TextSize));
  void* raw = ::operator new(bytes);
  auto* ptrs = reinterpret_cast<const GreenElement**>(static_cast<char*>(raw) + sizeof(GreenNode));
  auto* offs = reinterpret_cast<TextSize*>(reinterpret_cast<char*>(ptrs + new_count));
  const TextSize len = lay_out_splice(*this, first, count, replacement, ptrs, offs, false,
                                      [](const GreenElement* c) { c->retain(); });
  return adopt_raw(raw, kind(), len, new_count);
}

GreenNodeRef GreenNode::splice_borrowing(std::uint32_t first, std::uint32_t count,
                                         std::span<const GreenElementRef> replacement,
                                         std::uint32_t depth) const {
  const auto new_count = static_cast<std::uint32_t>(child_count() - count + replacement.size());
  void* raw = ::operator new(borrow_offset(new_count) + sizeof(Borrow));
  auto* ptrs = reinterpret_cast<const GreenElement**>(static_cast<char*>(raw) + sizeof(GreenNode));
  auto* offs = reinterpret_cast<TextSize*>(reinterpret_cast<char*>(ptrs + new_count));
  const TextSize len = lay_out_splice(*this, first, count, replacement, ptrs, offs, true,
                                      [](const GreenElement* c) { c->retain(); });
  retain();
  new (static_cast<char*>(raw) + borrow_offset(new_count))
      Borrow{this, first, static_cast<std::uint32_t>(replacement.size()), depth};
  return GreenNodeRef::adopt(new (raw) GreenNode(kind(), len, new_count, kBorrows));
}

void GreenNode::append_text(std::string& out) const {
  out.reserve(out.size() + text_len());
  std::vector<std::pair<const GreenNode*, std::uint32_t>> stack;
  stack.emplace_back(this, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    const GreenElement* c = node->child(next++);
    if (const GreenToken* t = c->as_token()) {
      out.append(t->text());
    } else {
      stack.emplace_back(c->as_node(), 0);
    }
  }
}

std::string GreenNode::text() const {
  std::string out;
  append_text(out);
  return out;
}

bool green_equal(const GreenElement& a, const GreenElement& b) {
  std::vector<std::pair<const GreenElement*, const GreenElement*>> stack;
  stack.emplace_back(&a, &b);
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (x == y) continue;
    if (x->kind() != y->kind() || x->is_token() != y->is_token() || x->text_len() != y->text_len())
      return false;
    if (x->is_token()) {
      if (x->as_token()->text() != y->as_token()->text()) return false;
      continue;
    }
    const GreenNode* nx = x->as_node();
    const GreenNode* ny = y->as_node();
    if (nx->child_count() != ny->child_count()) return false;
    for (std::uint32_t i = 0; i < nx->child_count(); ++i) {
      stack.emplace_back(nx->child(i), ny->child(i));
    }
  }
  return true;
}

} // namespace quorvel::tree

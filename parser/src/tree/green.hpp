#pragma once

#include "tree/text_size.hpp"

#include <atomic>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::tree {

// The raw kind of a tree element. The tree layer does not interpret it: LaTeX and BibTeX
// trees give it their own meaning.
using RawKind = std::uint16_t;

class GreenNode;
class GreenToken;
class GreenSlabs;
class SlabReleases;
class TokenReleases;

// Common head of green nodes and tokens. Green elements are immutable, shared by an atomic
// intrusive reference count, and hold their payload (children or text) in the same allocation.
class GreenElement {
public:
  RawKind kind() const { return kind_; }
  TextSize text_len() const { return text_len_; }
  bool is_token() const { return is_token_ != 0; }
  bool is_node() const { return is_token_ == 0; }
  const GreenNode* as_node() const;
  const GreenToken* as_token() const;

  void retain() const { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Takes `count` new references at once.
  void retain_many(std::uint32_t count) const { refs_.fetch_add(count, std::memory_order_relaxed); }
  // Drops one reference; the last one frees the element and, without recursion, every
  // descendant that it alone kept alive.
  void release() const;

  GreenElement(const GreenElement&) = delete;
  GreenElement& operator=(const GreenElement&) = delete;

protected:
  static constexpr std::uint8_t kInSlab = 1; // carved out of a GreenSlabs slab, not allocated alone
  static constexpr std::uint8_t kBorrows = 2; // a node that borrows children (GreenNode::splice)

  GreenElement(RawKind kind, bool is_token, TextSize text_len, std::uint8_t flags)
      : refs_(1), kind_(kind), is_token_(is_token ? 1 : 0), flags_(flags), text_len_(text_len) {}
  std::uint8_t flags() const { return flags_; }
  ~GreenElement() = default;

private:
  friend class TokenReleases;
  // Destroys an element whose last reference is gone and gives back its storage (a slab's
  // through `batch` when given).
  static void destroy(const GreenElement* e, SlabReleases* batch);
  mutable std::atomic<std::uint32_t> refs_;
  RawKind kind_;
  std::uint8_t is_token_;
  std::uint8_t flags_; // kInSlab, kBorrows
  TextSize text_len_;
};

// An owning reference to a green element (or to one of its two concrete kinds).
template <class T>
class GreenRef {
public:
  GreenRef() = default;
  // Adopts a reference that the caller already owns.
  static GreenRef adopt(const T* p) {
    GreenRef r;
    r.ptr_ = p;
    return r;
  }
  // Takes a new reference to an element that someone else keeps alive.
  static GreenRef share(const T* p) {
    if (p) p->retain();
    return adopt(p);
  }
  GreenRef(const GreenRef& o) : ptr_(o.ptr_) {
    if (ptr_) ptr_->retain();
  }
  GreenRef(GreenRef&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<const U*, const T*> GreenRef(GreenRef<U> o) : ptr_(o.leak()) {}
  GreenRef& operator=(GreenRef o) noexcept {
    std::swap(ptr_, o.ptr_);
    return *this;
  }
  ~GreenRef() {
    if (ptr_) ptr_->release();
  }

  const T* get() const { return ptr_; }
  const T* operator->() const { return ptr_; }
  const T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // Gives up ownership without releasing.
  const T* leak() { return std::exchange(ptr_, nullptr); }

private:
  const T* ptr_ = nullptr;
};

using GreenElementRef = GreenRef<GreenElement>;
using GreenNodeRef = GreenRef<GreenNode>;
using GreenTokenRef = GreenRef<GreenToken>;

class GreenToken final : public GreenElement {
public:
  // A new token with reference count 1, in `slabs` when given.
  static GreenTokenRef create(RawKind kind, std::string_view text, GreenSlabs* slabs = nullptr);

  std::string_view text() const {
    return {reinterpret_cast<const char*>(this) + sizeof(GreenToken), text_len()};
  }

private:
  friend class GreenElement;
  GreenToken(RawKind kind, TextSize len, bool in_slab)
      : GreenElement(kind, true, len, in_slab ? kInSlab : 0) {}
};

class GreenNode final : public GreenElement {
public:
  // A new node with reference count 1 over the given children (their references are copied).
  static GreenNodeRef create(RawKind kind, std::span<const GreenElementRef> children);
  // The same, taking over the references: the children are left empty. In `slabs` when given.
  static GreenNodeRef create_adopting(RawKind kind, std::span<GreenElementRef> children,
                                      GreenSlabs* slabs = nullptr);
  // The same over children held as plain pointers, each carrying one reference that the new
  // node takes over.
  static GreenNodeRef create_owning(RawKind kind, std::span<const GreenElement* const> children,
                                    GreenSlabs* slabs = nullptr);

  std::uint32_t child_count() const { return child_count_; }
  const GreenElement* child(std::uint32_t index) const { return children()[index]; }
  // Offset of a child relative to the start of this node.
  TextSize child_offset(std::uint32_t index) const { return offsets()[index]; }
  std::span<const GreenElement* const> children() const {
    return {reinterpret_cast<const GreenElement* const*>(reinterpret_cast<const char*>(this) +
                                                         sizeof(GreenNode)),
            child_count_};
  }
  std::span<const TextSize> offsets() const {
    return {reinterpret_cast<const TextSize*>(reinterpret_cast<const char*>(this) +
                                              sizeof(GreenNode) +
                                              child_count_ * sizeof(const GreenElement*)),
            child_count_};
  }

  // Index of the child whose range [offset, offset + len) holds `offset`, relative to this node;
  // the last child starting at or before it for an offset at the very end. Requires children.
  std::uint32_t child_index_at(TextSize offset) const;

  // A copy of this node with one child replaced.
  GreenNodeRef replace_child(std::uint32_t index, GreenElementRef replacement) const;
  // A copy of this node in which the `count` children from `first` on are replaced by
  // `replacement` (any number, none included); the other children are shared. A copy of a wide
  // node borrows the other children: it keeps this node alive instead of taking a reference to
  // each of them, so that an edit does not touch every child of a long list.
  GreenNodeRef splice_children(std::uint32_t first, std::uint32_t count,
                               std::span<const GreenElementRef> replacement) const;

  // The children this node keeps alive by its own references: all of them, or, for a node that
  // borrows, the ones put in place of the borrowed node's.
  std::span<const GreenElement* const> owned_children() const;
  // The node whose references keep the borrowed children alive, or null.
  const GreenNode* borrowed_from() const;

  // The concatenated text of all tokens below this node, in order.
  std::string text() const;
  void append_text(std::string& out) const;

  // Constructs a node in storage sized for `count` children whose pointers and offsets the
  // caller has already written after the header; `in_slab` when the storage is a slab's.
  static GreenNodeRef adopt_raw(void* raw, RawKind kind, TextSize len, std::uint32_t count,
                                bool in_slab = false) {
    return GreenNodeRef::adopt(new (raw) GreenNode(kind, len, count, in_slab ? kInSlab : 0));
  }

private:
  friend class GreenElement;
  GreenNode(RawKind kind, TextSize len, std::uint32_t count, std::uint8_t flags)
      : GreenElement(kind, false, len, flags), child_count_(count) {}

  // What a borrowing node records after its offsets.
  struct Borrow {
    const GreenNode* base;
    std::uint32_t first; // the owned children
    std::uint32_t count;
    std::uint32_t depth; // borrowing nodes in the chain down from this one
  };
  static std::size_t borrow_offset(std::uint32_t count);
  const Borrow* borrow() const;
  GreenNodeRef splice_owning(std::uint32_t first, std::uint32_t count,
                             std::span<const GreenElementRef> replacement) const;
  GreenNodeRef splice_borrowing(std::uint32_t first, std::uint32_t count,
                                std::span<const GreenElementRef> replacement,
                                std::uint32_t depth) const;

  std::uint32_t child_count_;
};

inline const GreenNode* GreenElement::as_node() const {
  return is_node() ? static_cast<const GreenNode*>(this) : nullptr;
}
inline const GreenToken* GreenElement::as_token() const {
  return is_token() ? static_cast<const GreenToken*>(this) : nullptr;
}

// Deep structural equality: same kinds, same token texts, same shape. Iterative.
bool green_equal(const GreenElement& a, const GreenElement& b);

} // namespace quorvel::tree

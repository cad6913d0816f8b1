#pragma once

// Lists lent to the layout routines for the length of one call each: lists of layouts, and
// lists of a node's children. A package is tens of thousands of expl3 blocks and of nodes laid
// out child by child, and a list of their own cost each of them an allocation and a free.

#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace quorvel::formatter::core {

// Lists of one kind, in a stack: the routines that borrow them nest, so the list given back is
// always the last one lent, and each keeps its room for the next borrower at its depth.
template <class T>
class ListStack {
public:
  // The list of the next depth, empty, with room for `room` items at least.
  std::vector<T>& take(std::size_t room) {
    if (used_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
    std::vector<T>& list = *lists_[used_++];
    if (list.capacity() < room) list.reserve(room);
    return list;
  }
  // Empties the last list lent. A list that grew much larger than a routine usually needs
  // gives its room back (the longest list of a document would hold it for the rest of the call).
  void give_back() {
    std::vector<T>& list = *lists_[--used_];
    list.clear();
    if (list.capacity() > kKeptCapacity) std::vector<T>().swap(list);
  }

private:
  static constexpr std::size_t kKeptCapacity = 256;

  std::vector<std::unique_ptr<std::vector<T>>> lists_;
  std::size_t used_ = 0;
};

// The lists of one formatting call. Shared by the copies of its context; used by one thread.
class IrListPool {
public:
  // Lists of layouts (`BorrowedIrList`).
  std::vector<Ir>& take(std::size_t room) { return layouts_.take(room); }
  void give_back() { layouts_.give_back(); }
  // Lists of children (`BorrowedChildren`).
  ListStack<tree::SyntaxElement>& children() { return children_; }

private:
  ListStack<Ir> layouts_;
  ListStack<tree::SyntaxElement> children_;
};

// A list borrowed from a pool for the life of this value (which must end before the next
// borrowed list of the pool is given back: values on the stack only), or a list of its own
// without one.
class BorrowedIrList {
public:
  BorrowedIrList(IrListPool* pool, std::size_t room)
      : pool_(pool), items(pool ? pool->take(room) : own_) {
    if (!pool_) own_.reserve(room);
  }
  BorrowedIrList(const BorrowedIrList&) = delete;
  BorrowedIrList& operator=(const BorrowedIrList&) = delete;
  ~BorrowedIrList() {
    if (pool_) pool_->give_back();
  }

private:
  IrListPool* pool_;
  std::vector<Ir> own_;

public:
  std::vector<Ir>& items;
};

// The children of a node, nodes and tokens in order, in a list borrowed as `BorrowedIrList`'s.
class BorrowedChildren {
public:
  BorrowedChildren(IrListPool* pool, const tree::SyntaxNode& node)
      : stack_(pool ? &pool->children() : nullptr),
        items(stack_ ? stack_->take(node.child_count()) : own_) {
    node.append_children(items);
  }
  BorrowedChildren(const BorrowedChildren&) = delete;
  BorrowedChildren& operator=(const BorrowedChildren&) = delete;
  ~BorrowedChildren() {
    if (stack_) stack_->give_back();
  }

private:
  ListStack<tree::SyntaxElement>* stack_;
  std::vector<tree::SyntaxElement> own_;

public:
  std::vector<tree::SyntaxElement>& items;
};

} // namespace quorvel::formatter::core

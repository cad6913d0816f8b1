#pragma once

// Lists of layouts lent to the layout routines for the length of one call each. A package is
// tens of thousands of expl3 blocks and of nodes laid out child by child, and a list of their
// own cost each of them an allocation and a free.

#include "layout/ir.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace quorvel::formatter::core {

// The lists, in a stack: the routines that borrow them nest, so the list given back is always
// the last one lent, and each keeps its room for the next borrower at its depth. Shared by the
// copies of one formatting call's context; used by one thread.
class IrListPool {
public:
  // The list of the next depth, empty, with room for `room` items at least.
  std::vector<Ir>& take(std::size_t room) {
    if (used_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<Ir>>());
    std::vector<Ir>& list = *lists_[used_++];
    if (list.capacity() < room) list.reserve(room);
    return list;
  }
  // Empties the last list lent. A list that grew much larger than a routine usually needs
  // gives its room back (the longest list of a document would hold it for the rest of the call).
  void give_back() {
    std::vector<Ir>& list = *lists_[--used_];
    list.clear();
    if (list.capacity() > kKeptCapacity) std::vector<Ir>().swap(list);
  }

private:
  static constexpr std::size_t kKeptCapacity = 256;

  std::vector<std::unique_ptr<std::vector<Ir>>> lists_;
  std::size_t used_ = 0;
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

} // namespace quorvel::formatter::core

/*
 * Passes messages between threads first in, first out under one mutex; pop blocks until there is
 * an item to take.
 */
#include "lsp/inbox.hpp"

namespace quorvel::lsp {

void Inbox::push(Incoming incoming) {
  {
    const std::lock_guard lock(mutex_);
    items_.push_back(std::move(incoming));
  }
  ready_.notify_one();
}

Incoming Inbox::pop() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return !items_.empty(); });
  Incoming next = std::move(items_.front());
  items_.pop_front();
  return next;
}

} // namespace quorvel::lsp

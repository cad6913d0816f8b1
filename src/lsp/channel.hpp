#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace quorvel::lsp {

// An unbounded queue between threads: any thread may send, any may receive. A send never
// waits. Once closed, sends are dropped and receivers get what is left, then nothing.
template <class T>
class Channel {
public:
  // False when the channel is closed (the value is dropped).
  bool send(T value) {
    {
      const std::lock_guard lock(mutex_);
      if (closed_) return false;
      items_.push_back(std::move(value));
    }
    ready_.notify_one();
    return true;
  }

  // Waits for the next value; nothing once the channel is closed and empty.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !items_.empty() || closed_; });
    return take();
  }

  // The next value if one is waiting.
  std::optional<T> try_receive() {
    const std::lock_guard lock(mutex_);
    return take();
  }

  void close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }

private:
  std::optional<T> take() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> next(std::move(items_.front()));
    items_.pop_front();
    return next;
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  bool closed_ = false;
};

} // namespace quorvel::lsp

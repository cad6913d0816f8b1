#pragma once

#include <atomic>
#include <mutex>
#include <optional>

namespace quorvel::incremental {

// A value computed by the first thread that asks for it; the others wait for it and then share
// it. A computation that throws (a cancelled one) stores nothing: the exception reaches its
// caller and the next caller computes afresh. std::call_once promises the same, but there the
// exception unwinds through the C library's once routine, and in the shipped binary, whose
// unwinder is linked statically, the C library's frame is unwound with the shared library's
// personality routine: the process aborts. A mutex puts no such frame in between.
template <class T>
class OnceValue {
public:
  template <class Compute>
  const T& get(Compute compute) const {
    if (ready_.load(std::memory_order_acquire)) return *value_;
    const std::lock_guard lock(mutex_);
    if (!value_) {
      value_.emplace(compute());
      ready_.store(true, std::memory_order_release);
    }
    return *value_;
  }

private:
  mutable std::mutex mutex_;
  mutable std::optional<T> value_;
  mutable std::atomic<bool> ready_{false};
};

} // namespace quorvel::incremental

#pragma once

#include <cstdint>
#include <utility>

namespace quorvel::formatter {

// A shared immutable value with a plain (non-atomic) reference count. Layout documents belong
// to the thread that formats one document, so their payloads never need atomic counts.
template <class T>
class Rc {
public:
  Rc() = default;
  template <class... Args>
  static Rc make(Args&&... args) {
    Rc rc;
    rc.box_ = new Box{1, T(std::forward<Args>(args)...)};
    return rc;
  }

  Rc(const Rc& o) noexcept : box_(o.box_) {
    if (box_) ++box_->refs;
  }
  Rc(Rc&& o) noexcept : box_(std::exchange(o.box_, nullptr)) {}
  Rc& operator=(Rc o) noexcept {
    std::swap(box_, o.box_);
    return *this;
  }
  ~Rc() {
    if (box_ && --box_->refs == 0) delete box_;
  }

  explicit operator bool() const { return box_ != nullptr; }
  const T& operator*() const { return box_->value; }
  const T* operator->() const { return &box_->value; }
  const T* get() const { return box_ ? &box_->value : nullptr; }

private:
  struct Box {
    std::uint32_t refs;
    T value;
  };
  Box* box_ = nullptr;
};

} // namespace quorvel::formatter

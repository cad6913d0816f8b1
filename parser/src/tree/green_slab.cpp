#include "tree/green_slab.hpp"

#include <new>

namespace quorvel::tree {

// A slab starts with its count of live elements. While a builder fills it the count carries
// kHold on top of the elements, so that elements given up early never bring it to zero.
struct GreenSlabs::Slab {
  std::atomic<std::uint32_t> live;
};

namespace {

constexpr std::uint32_t kHold = std::uint32_t{1} << 30;
constexpr std::size_t kAlign = 8;
constexpr std::size_t kHeader = 16;

constexpr std::size_t round_up(std::size_t n) {
  return (n + kAlign - 1) & ~(kAlign - 1);
}

void free_slab(void* slab) {
  ::operator delete (slab, std::align_val_t{GreenSlabs::kSlabSize});
}

} // namespace

GreenSlabs::~GreenSlabs() {
  close_current();
}

void* GreenSlabs::allocate(std::size_t bytes) {
  bytes = round_up(bytes);
  if (bytes > kMaxElement) return nullptr;
  if (current_ == nullptr || used_ + bytes > kSlabSize) {
    close_current();
    void* raw = ::operator new (kSlabSize, std::align_val_t{kSlabSize});
    current_ = new (raw) Slab{};
    current_->live.store(kHold, std::memory_order_relaxed);
    used_ = kHeader;
    allocated_ = 0;
  }
  void* element = reinterpret_cast<char*>(current_) + used_;
  used_ += bytes;
  ++allocated_;
  return element;
}

void GreenSlabs::close_current() {
  if (current_ == nullptr) return;
  // The hold goes, the elements carved out stay counted; those already given up are gone.
  if (current_->live.fetch_sub(kHold - allocated_, std::memory_order_acq_rel) ==
      kHold - allocated_) {
    free_slab(current_);
  }
  current_ = nullptr;
}

void GreenSlabs::release_many(const void* slab, std::uint32_t count) {
  auto* s = const_cast<Slab*>(static_cast<const Slab*>(slab));
  if (s->live.fetch_sub(count, std::memory_order_acq_rel) == count) free_slab(s);
}

} // namespace quorvel::tree

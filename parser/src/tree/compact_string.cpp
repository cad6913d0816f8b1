/*
 * Builds and drops the shared heap blocks that hold texts too long for inline storage, and hashes
 * text by its bytes.
 */
#include "tree/compact_string.hpp"

#include <new>

#include "tree/text_size.hpp"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace quorvel::tree {

void CompactString::init_heap(std::string_view text) {
  std::memset(bytes_, 0, sizeof bytes_);
  const std::uint32_t n = to_text_size(text.size());
  void* raw = ::operator new(offsetof(Heap, data) + n);
  Heap* h = new (raw) Heap{};
  h->refs.store(1, std::memory_order_relaxed);
  std::memcpy(reinterpret_cast<char*>(raw) + offsetof(Heap, data), text.data(), n);
  std::memcpy(bytes_, &h, sizeof h);
  std::memcpy(bytes_ + 8, &n, sizeof n);
  // The tag exceeds the largest inline length, 15, so byte 15 alone tells the two layouts apart.
  bytes_[15] = kHeapTag;
}

void CompactString::release() noexcept {
  if (!is_heap()) return;
  Heap* h = heap();
  // `fetch_sub` returns the count before the decrement, so 1 means this was the last owner.
  if (h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    h->~Heap();
    ::operator delete(h);
  }
  std::memset(bytes_, 0, sizeof bytes_);
}

std::size_t CompactStringHash::operator()(std::string_view s) const noexcept {
  return static_cast<std::size_t>(XXH3_64bits(s.data(), s.size()));
}

} // namespace quorvel::tree

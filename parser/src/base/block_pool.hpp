#pragma once

// Small blocks that are made and freed by the hundred thousand: layout payloads (a printed piece
// is freed as a whole right after it is printed) and cursor positions (a walk makes and drops
// one per node it visits). The general allocator spends more on them than the work they serve.
// Each thread keeps the blocks it frees on free lists by size, and the next block of that size
// takes one back.

#include <cstddef>
#include <new>
#include <utility>

namespace quorvel::base {

// Blocks larger than this come from the general allocator.
inline constexpr std::size_t kPooledMax = 512;

// A block of at least `bytes` bytes, aligned for any payload.
void* pool_allocate(std::size_t bytes);
// Gives back a block of `pool_allocate(bytes)`. Any thread may give back any block.
void pool_release(void* block, std::size_t bytes) noexcept;

// An object of type T in a pooled block of `bytes` (at least sizeof(T)) bytes.
template <class T, class... Args>
T* pool_new_sized(std::size_t bytes, Args&&... args) {
  void* block = pool_allocate(bytes);
  try {
    return ::new (block) T(std::forward<Args>(args)...);
  } catch (...) {
    pool_release(block, bytes);
    throw;
  }
}

template <class T, class... Args>
T* pool_new(Args&&... args) {
  return pool_new_sized<T>(sizeof(T), std::forward<Args>(args)...);
}

// Destroys an object of `pool_new_sized<T>(bytes)` and gives its block back.
template <class T>
void pool_delete(T* node, std::size_t bytes) noexcept {
  node->~T();
  pool_release(node, bytes);
}

template <class T>
void pool_delete(T* node) noexcept {
  pool_delete(node, sizeof(T));
}

} // namespace quorvel::base

#include "base/block_pool.hpp"

#include <array>
#include <unistd.h>

// Under AddressSanitizer every block goes back to the general allocator, so that a block
// used after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_BLOCK_POOL_OFF 1
#endif
#endif

namespace quorvel::base {

#if defined(QUORVEL_BLOCK_POOL_OFF)

void* pool_allocate(std::size_t bytes) {
  return ::operator new(bytes);
}

void pool_release(void* block, std::size_t) noexcept {
  ::operator delete(block);
}

#else

namespace {

constexpr std::size_t kPoolGrain = 16;
constexpr std::size_t kPoolClasses = kPooledMax / kPoolGrain;
// The most a thread keeps on its lists; beyond it freed blocks go back to the general allocator.
// Enough for the pieces of a document, printed and freed one after another; a long-lived thread
// (the language server's) does not hold the layout of the largest file it ever formatted, and a
// large layout built after a larger one was freed is not scattered over recycled blocks (which
// made printing a deep layout twice as slow).
constexpr std::size_t kPoolMaxCached = std::size_t{1} << 20;

// The size class of a block: 0 for 1 to 16 bytes, 1 for 17 to 32, ...
std::size_t pool_class_of(std::size_t bytes) {
  return bytes == 0 ? 0 : (bytes - 1) / kPoolGrain;
}

struct PoolBlock {
  PoolBlock* next;
};

// The free lists of one thread. Trivially destructible, so that a block freed while the
// thread ends, after the lists were emptied, still finds them (`closed`) and goes straight
// back to the general allocator.
struct PoolLists {
  std::array<PoolBlock*, kPoolClasses> heads;
  std::size_t cached; // bytes on the lists
  bool armed;         // the drain is registered for the thread's exit
  bool closed;
};

thread_local PoolLists pool_lists{};

// Empties the thread's lists when the thread ends.
struct PoolDrain {
  PoolDrain() = default;
  PoolDrain(const PoolDrain&) = delete;
  PoolDrain& operator=(const PoolDrain&) = delete;
  ~PoolDrain() {
    // The main thread ends only with the process (in `exit`), and its blocks go back to the
    // system with the rest of the process's memory: giving them back one by one first costs
    // about as many instructions as a small file's parse.
    if (gettid() == getpid()) return;
    for (PoolBlock*& head : pool_lists.heads) {
      while (head) {
        PoolBlock* block = head;
        head = block->next;
        ::operator delete(block);
      }
    }
    pool_lists.cached = 0;
    pool_lists.closed = true;
  }
  // Touching the drain registers it for the thread's exit.
  void arm() const {}
};

thread_local PoolDrain pool_drain;

// Registers the drain before the first block goes on this thread's lists (a thread that only
// frees blocks made by others needs it as much as one that makes them).
void arm_pool_drain() {
  if (pool_lists.armed) return;
  pool_drain.arm();
  pool_lists.armed = true;
}

} // namespace

void* pool_allocate(std::size_t bytes) {
  if (bytes > kPooledMax) return ::operator new(bytes);
  const std::size_t index = pool_class_of(bytes);
  if (PoolBlock* block = pool_lists.heads[index]) {
    pool_lists.heads[index] = block->next;
    pool_lists.cached -= (index + 1) * kPoolGrain;
    return block;
  }
  return ::operator new((index + 1) * kPoolGrain);
}

void pool_release(void* block, std::size_t bytes) noexcept {
  const std::size_t index = pool_class_of(bytes);
  const std::size_t size = (index + 1) * kPoolGrain;
  if (bytes > kPooledMax || pool_lists.closed || pool_lists.cached + size > kPoolMaxCached) {
    ::operator delete(block);
    return;
  }
  arm_pool_drain();
  pool_lists.cached += size;
  auto* freed = static_cast<PoolBlock*>(block);
  freed->next = pool_lists.heads[index];
  pool_lists.heads[index] = freed;
}

#endif

} // namespace quorvel::base

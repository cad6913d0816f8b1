#include "commands/thread_heap.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVEL_THREAD_HEAP_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define QUORVEL_THREAD_HEAP_OFF 1
#endif
#endif

namespace quorvel::commands {

#if defined(MADV_HUGEPAGE) && defined(__GLIBC__) && !defined(QUORVEL_THREAD_HEAP_OFF)

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// The address space advised for huge pages; far below the allocator's threshold for mapping
// blocks of their own (32 MiB, `keep_freed_memory`), so it comes from the thread's heap.
constexpr std::size_t kRoom = std::size_t{16} << 20;
// The allocator's bookkeeping before each block; block sizes are multiples of it.
constexpr std::uintptr_t kBlockHeader = 16;

std::uintptr_t round_up(std::uintptr_t address) {
  return (address + kHugePage - 1) & ~(kHugePage - 1);
}

// The part of the heap before the first huge page, untouched, given back when the thread ends.
struct SetAside {
  void* block = nullptr;
  SetAside() = default;
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;
  ~SetAside() { std::free(block); }
};

} // namespace

void prepare_thread_heap() {
  thread_local bool prepared = false;
  if (prepared) return;
  prepared = true;
  // Made first: registering its end with the thread takes a small block from the heap.
  thread_local SetAside set_aside;
  // A block this large is made at the end of the heap (no freed block is that large), and
  // freeing it gives the space back to the end: the next such block starts at the same place.
  void* room = std::malloc(kRoom);
  if (room == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(room);
  std::free(room);
  // A block that ends where the next block's header goes, right before the boundary, so that
  // the next block starts on it.
  const std::uintptr_t boundary = round_up(start + 2 * kBlockHeader);
  set_aside.block = std::malloc(boundary - start - kBlockHeader);
  room = std::malloc(kRoom);
  if (room == nullptr) return;
  const std::uintptr_t first = round_up(reinterpret_cast<std::uintptr_t>(room));
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(room) + kRoom) & ~(kHugePage - 1);
  // Only a hint: without transparent huge pages nothing changes.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  std::free(room);
}

#else

void prepare_thread_heap() {}

#endif

} // namespace quorvel::commands

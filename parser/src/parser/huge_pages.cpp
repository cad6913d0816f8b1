#include "parser/huge_pages.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvel::parser {

void release_pages(const void* data, std::size_t bytes) {
#if defined(__linux__)
  if (data == nullptr) return;
  // Whole huge pages only: the large lists that are given back this way sit on huge pages,
  // and giving back part of one splits it into ordinary pages, which then cost a miss of the
  // address cache every 4 KiB for the rest of the list's reading (about a tenth of a large
  // package's run, in a virtual machine).
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
  if (last <= first) return;
  // Failure leaves the pages in place, which changes nothing but the memory held.
  (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
  (void)data;
  (void)bytes;
#endif
}

void return_free_memory() {
#if defined(__GLIBC__)
  (void)malloc_trim(0);
#endif
}

} // namespace quorvel::parser

#pragma once

#include <cstddef>

namespace quorvel::base {

// Asks the operating system to back a large buffer with huge pages where it can. A list that a
// large source fills once from start to end (tokens, events, indexes, memos) costs a page fault
// every 4 KiB on ordinary pages, which in a virtual machine costs as much as the work that
// writes it; on huge pages it costs one every 2 MiB. Only a hint: buffers under a few
// megabytes, and systems without the facility, are left as they are. At most the partly used
// last huge page becomes resident beyond what is written.
void advise_huge_pages(const void* data, std::size_t bytes);

// Buffers of at least this many bytes get the advice.
inline constexpr std::size_t kHugePageAdviceMin = std::size_t{8} << 20;

// A list that is given room for the most entries it could need at once, far more than it will
// usually hold, is only made so from this size on: the allocator then maps such a block on its
// own, so that the room never written stays out of the heap. A smaller reservation would leave
// the heap with a hole that later allocations fill with fresh pages, where they would have
// reused the warm memory that other lists gave back (a 2.4 MB package faulted 70% more).
inline constexpr std::size_t kLargeReservationMin = std::size_t{32} << 20;

} // namespace quorvel::base

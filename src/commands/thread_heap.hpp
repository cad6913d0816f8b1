#pragma once

#include <cstdint>

namespace quorvel::commands {

// The largest text (in bytes) for which a run on the main thread prepares its heap: a text's
// parse and layout peak at some 25 bytes per input byte, so up to this size they fit the advised
// room (16 MiB, below). A larger text outgrows it, and the parser gives back the pages of its token
// and event lists as it reads them, which splits the huge pages and faults their parts in again: a
// 2.4 MB package took 8% more processor time with the room than without it.
inline constexpr std::uint64_t kLargestTextOnHugeHeap = std::uint64_t{512} << 10;

// Makes the rest of the calling thread's heap come on huge pages, once per thread (later calls
// do nothing). The pool's workers call it before their first job, and a run that works its
// texts on the main thread (one file, standard input) before its first text; there the heap is
// the program's own (grown at its end the same way), of which only the start-up's first pages
// are touched yet. A worker's heap is fresh memory: every 4 KiB page that a file's parse and
// layout first touch is a page fault, and on a virtual machine such faults cost tens of
// microseconds each and hardly run in parallel, so a 45 KB chapter's 300 pages cost more than its
// parse. A 2 MiB huge page costs one fault. The heap up to the next 2 MiB boundary is set aside
// untouched (held until the thread ends), so that what the thread allocates next starts on a
// whole huge page; the room after it (16 MiB of address space, paid only where it is touched)
// is advised for huge pages and given back to the heap. Costs at most one partly used huge page
// of memory per thread. Meant for runs that keep freed memory (`keep_freed_memory`): otherwise
// the room is a mapping of its own and the advice is lost with it. Does nothing under the
// sanitizers, whose allocator is their own.
void prepare_thread_heap();

} // namespace quorvel::commands

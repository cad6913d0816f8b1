#pragma once

#include <cstddef>

namespace quorvel::parser {

// Asks the operating system to back a large buffer with huge pages where it can. The token
// list, the event list and the token offsets of a large source are written once from start to
// end; with ordinary pages every 4 KiB of them costs a page fault, which in a virtual machine
// costs as much as the parsing of the bytes it holds. Only a hint: buffers under a few
// megabytes, and systems without the facility, are left as they are.
void advise_huge_pages(const void* data, std::size_t bytes);

// Gives the whole pages inside [data, data + bytes) back to the operating system while the
// buffer stays allocated: a list that is read once from start to end can shrink from its front
// while it is read. Those pages read as zero bytes afterwards, so the buffer may only hold
// objects for which all-zero bytes are a valid state that needs no destruction.
void release_pages(const void* data, std::size_t bytes);

// Gives the memory that the heap holds free back to the operating system (where the allocator
// can be asked to): a large tree freed in one go leaves hundreds of megabytes in the heap.
void return_free_memory();

} // namespace quorvel::parser

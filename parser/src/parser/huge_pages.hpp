#pragma once

#include "base/huge_pages.hpp"

#include <cstddef>

namespace quorvel::parser {

// The token list, the event list and the token offsets of a large source are written once from
// start to end: see base::advise_huge_pages.
using base::advise_huge_pages;

// Gives the whole huge pages (2 MiB, aligned) inside [data, data + bytes) back to the operating
// system while the buffer stays allocated: a list that is read once from start to end can shrink from its front
// while it is read. Those pages read as zero bytes afterwards, so the buffer may only hold
// objects for which all-zero bytes are a valid state that needs no destruction.
void release_pages(const void* data, std::size_t bytes);

// Gives the memory that the heap holds free back to the operating system (where the allocator
// can be asked to): a large tree freed in one go leaves hundreds of megabytes in the heap.
void return_free_memory();

} // namespace quorvel::parser

/*
 * Sets glibc's mmap threshold to 32 MiB and its trim threshold to 1 GiB.
 */
#include "commands/freed_memory.hpp"

#include <malloc.h>

namespace quorvel::commands {

void keep_freed_memory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

} // namespace quorvel::commands

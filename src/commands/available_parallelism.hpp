#pragma once

#include <cstddef>

namespace quorvel::commands {

// The number of processors this process may run on (its CPU affinity, as `taskset` or a
// container sets it), at least one. A run limited to one processor gains nothing from the
// thread pool and pays for starting it.
std::size_t available_parallelism();

} // namespace quorvel::commands

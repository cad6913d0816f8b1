#include "commands/available_parallelism.hpp"

#include <sched.h>
#include <thread>

namespace quorvel::commands {

std::size_t available_parallelism() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  // More processors than the set can name, or no answer: what the system reports.
  const unsigned reported = std::thread::hardware_concurrency();
  return reported == 0 ? 1 : reported;
}

} // namespace quorvel::commands

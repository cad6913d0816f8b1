/*
 * Sizes the pool from the total input and weighs a file by its size on disk.
 */
#include "commands/per_file_pool.hpp"

#include <algorithm>
#include <sys/stat.h>

namespace quorvel::commands {

std::size_t pool_threads(std::uint64_t total_weight, std::size_t available) {
  const std::uint64_t wanted = total_weight / kWorkPerThread + (total_weight % kWorkPerThread != 0);
  // The upper bound is at least 2, since `std::clamp` needs low not above high.
  return static_cast<std::size_t>(
      std::clamp<std::uint64_t>(wanted, 2, std::max<std::uint64_t>(available, 2)));
}

std::uint64_t input_file_weight(const discovery::InputFile& file) {
  struct stat info {};
  if (::stat(file.path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

} // namespace quorvel::commands

#include "commands/per_file_pool.hpp"

#include <sys/stat.h>

namespace quorvel::commands {

std::uint64_t input_file_weight(const discovery::InputFile& file) {
  struct stat info {};
  if (::stat(file.path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

} // namespace quorvel::commands

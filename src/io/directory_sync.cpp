/*
 * Gathers directory names under a lock, then swaps the set out so that the slow syncs run without
 * blocking threads that add more.
 */
#include "io/directory_sync.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace quorvel::io {

void DirectorySync::add(const std::filesystem::path& directory) {
  const std::lock_guard lock(mutex_);
  // An empty path, the parent of a bare file name, could not be opened.
  directories_.insert(directory.empty() ? std::string(".") : directory.native());
}

void DirectorySync::sync_all() {
  std::set<std::string> directories;
  {
    const std::lock_guard lock(mutex_);
    directories.swap(directories_);
  }
  for (const std::string& directory : directories) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    fsync(fd);
    close(fd);
  }
}

} // namespace quorvel::io

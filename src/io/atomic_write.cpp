#include "io/atomic_write.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvel::io {

namespace {

// Symbolic links are followed up to this many times (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

std::string os_error(int code) {
  return std::system_category().message(code);
}

// The file that a chain of symbolic links leads to (the path itself when it is no link); a
// dangling link leads to the path where its target would be.
std::filesystem::path follow_links(std::filesystem::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// Creates the temporary file exclusively; a leftover of an earlier run of a process with the
// same id is replaced once.
int create_temporary(const std::filesystem::path& temporary) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 1) return fd;
    if (unlink(temporary.c_str()) != 0) return -1;
  }
  return -1;
}

int write_fully(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Gives the temporary file the target's owner and permission bits, when the target exists.
void copy_attributes(int fd, const std::filesystem::path& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return;
  // The owner first: changing it may clear the set-user-id bits that the mode then restores.
  // Only a privileged process may give the file away; otherwise it stays the writer's.
  if (fchown(fd, info.st_uid, info.st_gid) != 0) {
    // Keep going: the content matters more than the owner.
  }
  fchmod(fd, info.st_mode & 07777);
}

// Makes the rename itself durable; a failure here changes nothing that was written.
void sync_directory(const std::filesystem::path& directory) {
  const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

} // namespace

std::optional<std::string> write_atomically(const std::filesystem::path& target,
                                            std::string_view content) {
  const std::filesystem::path destination = follow_links(target);
  const std::filesystem::path directory = destination.parent_path();
  const std::filesystem::path temporary =
      directory / (destination.filename().string() + "." + std::to_string(getpid()) + ".tmp");

  const int fd = create_temporary(temporary);
  if (fd < 0) return os_error(errno);
  copy_attributes(fd, destination);
  int error = write_fully(fd, content);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), destination.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return os_error(error);
  }
  sync_directory(directory);
  return std::nullopt;
}

} // namespace quorvel::io

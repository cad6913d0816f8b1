/*
 * Reads a file into a string and tells "not there" apart from "there but unreadable". The path
 * version forwards to the descriptor version, which opens the file, checks its type and reads to
 * the end. A small owner class closes the descriptor on every return.
 */
#include "discovery/read_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvel::discovery {

namespace {

std::string error_text(int error) {
  return std::system_category().message(error);
}

bool means_absent(int error) {
  return error == ENOENT || error == ENOTDIR || error == EISDIR;
}

// Copying is off because two owners would close the same descriptor twice.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

private:
  int fd_;
};

} // namespace

ReadResult read_file_if_present_at(int dir_fd, const char* path) {
  // Not blocking on open: a FIFO in place of an ignore file must not stall the walk.
  const FileDescriptor file(::openat(dir_fd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) {
    if (means_absent(errno)) return std::nullopt;
    return tl::unexpected(error_text(errno));
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return tl::unexpected(error_text(errno));
  // Opening a directory read-only succeeds, so directories are sorted out here, along with FIFOs
  // and devices.
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal that interrupts the read before data arrives is no failure; the read is tried
      // again.
      if (errno == EINTR) continue;
      if (means_absent(errno)) return std::nullopt;
      return tl::unexpected(error_text(errno));
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

ReadResult read_file_if_present(const std::filesystem::path& path) {
  return read_file_if_present_at(AT_FDCWD, path.c_str());
}

} // namespace quorvel::discovery

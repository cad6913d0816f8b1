/*
 * Reads regular files into memory through POSIX calls. Whole-file reads check the path before
 * opening it and the descriptor again afterwards, and they hold bytes only when the status is Ok.
 * The text read runs the same path and then drops bytes that are not UTF-8. The prefix read checks
 * only the open descriptor and stops once its buffer is full.
 */
#include "project/file_read.hpp"

#include "unicode/utf8.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::project::files {

namespace {

// Owns one descriptor and closes it on every return path; a failed open leaves -1, which is not
// closed. Copying is deleted because two owners would close the same number twice.
class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

private:
  int fd_;
};

} // namespace

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

ReadBytes read_regular_file(const std::string& path, std::uint64_t max_bytes) {
  ReadBytes out;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // ENOTDIR means that a parent in the path is not a directory, so the target cannot exist
    // either.
    out.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    return out;
  }
  if (!S_ISREG(info.st_mode)) {
    out.status = ReadStatus::NotRegular;
    return out;
  }
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    out.status = ReadStatus::TooLarge;
    return out;
  }
  // Non-blocking, so that a file swapped for a FIFO after the test above still cannot block.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    out.status = ReadStatus::Unreadable;
    return out;
  }
  // The path may name another file by now, so type and size come from the descriptor that will be
  // read.
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    out.status = ReadStatus::NotRegular;
    return out;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(opened.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      out.status = ReadStatus::Unreadable;
      return out;
    }
    if (got == 0) break;
    // The file may grow while it is read: the cap holds for what is read too.
    if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
      // With a cap of 100, 60 bytes held and 50 more read give 110, so the partial content is
      // dropped; exactly 100 would pass.
      out.status = ReadStatus::TooLarge;
      return out;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  out.bytes = std::move(bytes);
  out.status = ReadStatus::Ok;
  return out;
}

ReadBytes read_regular_text(const std::string& path, std::uint64_t max_bytes) {
  ReadBytes out = read_regular_file(path, max_bytes);
  if (out.bytes && !unicode::is_valid_utf8(*out.bytes)) {
    out.bytes.reset();
    out.status = ReadStatus::Unreadable;
  }
  return out;
}

std::optional<std::string> read_regular_prefix(const std::string& path, std::size_t max_bytes) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return std::nullopt;
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return std::nullopt;
  std::string bytes(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    // One read may return fewer bytes than asked, so each call continues at the filled offset.
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, max_bytes - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

} // namespace quorvel::project::files

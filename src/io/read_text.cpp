#include "io/read_text.hpp"

#include "tree/text_size.hpp"
#include "unicode/utf8.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvel::io {

namespace {

constexpr const char* kTooLarge = "the text is 4 GiB or larger, more than a source may hold";

std::string os_error(int code) {
  return std::system_category().message(code);
}

ReadText failure(std::string error) {
  return ReadText{std::nullopt, std::move(error)};
}

// Reads a descriptor to its end, refusing to hold more than a tree can address.
ReadText read_all(int fd) {
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::uint64_t>(info.st_size) > tree::kMaxTextSize) return failure(kTooLarge);
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(os_error(errno));
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > tree::kMaxTextSize) return failure(kTooLarge);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!unicode::is_valid_utf8(text)) return failure("the text is not valid UTF-8");
  return ReadText{std::move(text), {}};
}

} // namespace

ReadText read_text_file(const std::string& path) {
  struct Descriptor {
    int fd;
    ~Descriptor() {
      if (fd >= 0) close(fd);
    }
  };
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return failure(os_error(errno));
  return read_all(file.fd);
}

ReadText read_text_stdin() {
  return read_all(STDIN_FILENO);
}

} // namespace quorvel::io

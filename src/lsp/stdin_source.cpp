/*
 * Waits on the input and on the read end of a private pipe at once, so that a byte written to the
 * pipe ends a wait that the input alone would prolong. Nothing takes that byte out again, so once
 * stopped, later reads return 0 too.
 */
#include "lsp/stdin_source.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quorvel::lsp {

tl::expected<std::unique_ptr<StoppableInput>, std::string> StoppableInput::open(int fd) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return tl::unexpected(std::string(std::strerror(errno)));
  }
  return std::unique_ptr<StoppableInput>(new StoppableInput(fd, ends[0], ends[1]));
}

StoppableInput::StoppableInput(int fd, int wake_read, int wake_write)
    : fd_(fd), wake_read_(wake_read), wake_write_(wake_write) {}

tl::expected<std::size_t, std::string> StoppableInput::read(char* buffer, std::size_t size) {
  while (true) {
    pollfd watched[2] = {{fd_, POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(std::string(std::strerror(errno)));
    }
    // Looked at before the input, so a stop wins even when input bytes are waiting.
    if (watched[1].revents != 0) return 0;
    // Readable, hung up or in error: the read says which.
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    // A non-blocking descriptor may have nothing to give after all; poll then waits again.
    if (errno == EINTR || errno == EAGAIN) continue;
    return tl::unexpected(std::string(std::strerror(errno)));
  }
}

void StoppableInput::stop() {
  const char byte = 0;
  // A full pipe already wakes the reader; nothing else can go wrong worth reporting.
  [[maybe_unused]] const ssize_t written = ::write(wake_write_.get(), &byte, 1);
}

} // namespace quorvel::lsp

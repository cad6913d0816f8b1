/*
 * Drops from the front of the view what each `write` accepted until nothing is left; an empty text
 * makes no system call.
 */
#include "commands/write_all.hpp"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace quorvel::commands {

std::string write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0) {
      // An interrupted call wrote nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return std::system_category().message(errno);
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

} // namespace quorvel::commands

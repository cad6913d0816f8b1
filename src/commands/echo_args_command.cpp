#include "commands/echo_args_command.hpp"

#include "commands/write_all.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace quorvel::commands {

namespace {

std::string os_error(int code) {
  return std::system_category().message(code);
}

// Replaces the target with the content through a temporary file "{name}.{pid}.tmp" beside it.
// The temporary name is predictable, so it is created exclusively and without following a
// link: when something already has that name, the write fails and that file is neither opened
// nor removed. Only the rename replaces the target, so it is never left half-written.
std::optional<std::string> replace_through_temporary(const std::filesystem::path& target,
                                                     std::string_view content) {
  const std::filesystem::path temporary =
      target.parent_path() /
      fmt::format("{}.{}.tmp", target.filename().string(), static_cast<long>(getpid()));
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return os_error(errno);
  std::string error = write_all(fd, content);
  if (close(fd) != 0 && error.empty()) error = os_error(errno);
  if (error.empty() && rename(temporary.c_str(), target.c_str()) != 0) error = os_error(errno);
  if (!error.empty()) {
    unlink(temporary.c_str());
    return error;
  }
  return std::nullopt;
}

} // namespace

int run_echo_args(const std::filesystem::path& out, const std::vector<std::string>& args) {
  std::string content;
  for (const std::string& arg : args) {
    content += arg;
    content += '\n';
  }
  if (auto error = replace_through_temporary(out, content)) {
    write_all(STDERR_FILENO,
              fmt::format("quorvel: failed to write {}: {}\n", out.string(), *error));
    return 2;
  }
  return 0;
}

} // namespace quorvel::commands

#include "commands/echo_args_command.hpp"

#include "commands/write_all.hpp"
#include "io/atomic_write.hpp"
#include "io/display_path.hpp"

#include <fmt/format.h>
#include <unistd.h>

namespace quorvel::commands {

int run_echo_args(const std::filesystem::path& out, const std::vector<std::string>& args) {
  std::string content;
  for (const std::string& arg : args) {
    content += arg;
    content += '\n';
  }
  if (auto error = io::write_atomically(out, content)) {
    write_all(STDERR_FILENO,
              fmt::format("quorvel: failed to write {}: {}\n", io::display_path(out), *error));
    return 2;
  }
  return 0;
}

} // namespace quorvel::commands

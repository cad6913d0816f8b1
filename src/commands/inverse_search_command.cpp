#include "commands/inverse_search_command.hpp"

#include "commands/write_all.hpp"
#include "ipc/inverse_search.hpp"

#include <limits>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quorvel::commands {

namespace {

constexpr int kNotHandedOver = 2;

int refuse(const std::string& message) {
  write_all(STDERR_FILENO, "quorvel: " + message + "\n");
  return kNotHandedOver;
}

// The line counting from 1. A `--line0` at the largest count stays there rather than wrapping
// round to line 0.
std::optional<std::uint32_t> line_from_one(const InverseSearchRun& run) {
  if (run.line) return run.line;
  if (!run.line0) return std::nullopt;
  if (*run.line0 == std::numeric_limits<std::uint32_t>::max()) return run.line0;
  return *run.line0 + 1;
}

// The file as the servers know it: absolute, with every symbolic link resolved; when that
// cannot be done (the file does not exist, say), as it was written.
std::filesystem::path server_path(const std::filesystem::path& input) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(input, error);
  if (error) return input;
  return resolved;
}

} // namespace

int run_inverse_search(const InverseSearchRun& run, const dirs::Environment& env) {
  const auto line = line_from_one(run);
  if (!line) {
    return refuse(
        "pass --line (counting from 1, what most viewers emit) or --line0 (counting from 0)");
  }
  const ipc::Position position{server_path(run.input), *line, run.character};
  const std::filesystem::path dir = run.ipc_dir ? *run.ipc_dir : ipc::default_dir(env);
  if (auto handed = ipc::inverse_search(dir, position); !handed) {
    return refuse(handed.error().message());
  }
  return 0;
}

} // namespace quorvel::commands

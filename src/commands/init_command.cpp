/*
 * Puts a starter `quorvel.toml` into a directory, looking for an existing one first and confirming
 * on standard output last.
 */
#include "commands/init_command.hpp"

#include "commands/starter_config.hpp"
#include "commands/write_all.hpp"
#include "io/atomic_write.hpp"
#include "io/display_path.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::commands {

namespace {

// Means that no new file was put in place, whether refused or failed.
constexpr int kRefused = 2;

void report(const std::string& line) {
  write_all(STDERR_FILENO, line + "\n");
}

} // namespace

int run_init(const std::filesystem::path& current_dir, bool force) {
  const std::filesystem::path target = current_dir / "quorvel.toml";
  const std::string shown = io::display_path(target);
  // Anything whose metadata can be read counts as existing, a directory or a link's target too.
  struct stat info {};
  // `force` is tested first, so with it the target is not looked at here.
  if (!force && stat(target.c_str(), &info) == 0) {
    report(fmt::format("quorvel: {} already exists; pass --force to overwrite", shown));
    return kRefused;
  }
  if (auto error = io::write_atomically(target, starter_config())) {
    report(fmt::format("quorvel: failed to write {}: {}", shown, *error));
    return kRefused;
  }
  // The file is already written by now, so a failure to confirm it gives 1, not `kRefused`.
  if (std::string error = write_all(STDOUT_FILENO, fmt::format("Wrote {}\n", shown));
      !error.empty()) {
    report(fmt::format("quorvel: cannot write stdout: {}", error));
    return 1;
  }
  return 0;
}

} // namespace quorvel::commands

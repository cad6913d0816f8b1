#pragma once

// The driver of `quorvel debug format`.

#include "cli/cli.hpp"
#include "commands/format_settings.hpp"
#include "discovery/exclude_matcher.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace quorvel::commands::debug {

struct DebugFormatRun {
  std::vector<std::filesystem::path> paths;
  cli::DebugCheck checks = cli::DebugCheck::All;
  bool report = false;
  std::optional<std::filesystem::path> dump_dir;
  bool dump_passes = false;
};

// Discovers the inputs, checks each on the pool, and then, on this thread and in file order,
// prints the failures (or the Markdown report) and writes the dump files. `settings.wrap` is
// the run's wrap mode, if any. Returns 0 when every check passed, 1 when a check failed or an
// input could not be found, read or dumped, and 2 without paths.
int format_checks(const DebugFormatRun& run, const FormatSettings& settings,
                  const discovery::ExcludeMatcher& matcher);

} // namespace quorvel::commands::debug

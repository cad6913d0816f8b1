#pragma once

#include "cli/cli.hpp"
#include "config/load.hpp"
#include "dirs/environment.hpp"
#include "discovery/exclude_matcher.hpp"
#include "layout/options.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::app {

// The set-up steps that the subcommands share, in the order in which they run. A step that
// fails stops the run before any input is read.

// Why a step stopped the run: the message (printed after "quorvel: ") and the exit status.
struct StepFailure {
  std::string message;
  int status = 2;
};

template <class T>
using StepResult = tl::expected<T, StepFailure>;

// Prints the failure's line on standard error and returns its status.
int report_failure(const StepFailure& failure);

// The process's working directory, taken once.
StepResult<std::filesystem::path> current_directory();

// The run's configuration: `--no-config`, `--config`, or the file discovered from the current
// directory.
StepResult<config::LoadedConfig> load_configuration(const cli::Cli& cli,
                                                    const std::filesystem::path& current_dir,
                                                    const dirs::Environment& env);

// The directory that exclude patterns are matched against: the directory of the configuration
// file when it was named with `--config` or found in the project; the current directory
// otherwise (and when the file's path has no directory part).
std::filesystem::path exclude_root(const config::LoadedConfig& loaded,
                                   const std::filesystem::path& current_dir);

// The configuration's exclude patterns followed by the command line's, compiled against the
// exclude root, with the subcommand's `--force-exclude`.
StepResult<discovery::ExcludeMatcher> exclude_matcher(const config::LoadedConfig& loaded,
                                                      const std::vector<std::string>& cli_patterns,
                                                      bool force_exclude,
                                                      const std::filesystem::path& current_dir);

// The layout of `format`: the configuration's `format` table, with each style option given on
// the command line replacing the configured value.
formatter::LayoutOptions format_layout(const config::FormatConfig& configured,
                                       const cli::Format& options);

// The layout of `debug format`, which takes only `--line-width` from its command line.
formatter::LayoutOptions debug_format_layout(const config::FormatConfig& configured,
                                             const cli::DebugFormat& options);

// The run's wrap mode: the command line's, else the configuration's, else none (the drivers
// then use the default of each file's kind).
std::optional<formatter::WrapMode> run_wrap_mode(std::optional<formatter::WrapMode> given,
                                                 const config::FormatConfig& configured);

} // namespace quorvel::app

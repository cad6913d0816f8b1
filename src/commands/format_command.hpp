#pragma once

#include "commands/format_settings.hpp"
#include "discovery/exclude_matcher.hpp"
#include "discovery/file_kind.hpp"

#include <filesystem>
#include <vector>

// The three roads of `format`, each returning the exit status. Results go to standard output,
// messages to standard error, always from the calling (main) thread.
namespace quorvel::commands {

// Formats standard input to standard output, whether or not it changed. `kind` comes from
// `--stdin-filepath` (LaTeX without one); no file of that name is read or written.
int run_format_stdin(const FormatSettings& settings, discovery::FileKind kind);

// Formats the discovered files in place on the pool, then prints each file's message in file
// order. Status 1 when a message was printed or discovery failed.
int run_format_write_back(const std::vector<std::filesystem::path>& paths,
                          const FormatSettings& settings, const discovery::ExcludeMatcher& matcher);

// Formats the discovered files without writing and reports those that would change: their
// hunks (or, quiet, one "would reformat {}" line each), then "{} of {} file(s) would be
// reformatted". Nothing at all when no file would change.
int run_format_check(const std::vector<std::filesystem::path>& paths,
                     const FormatSettings& settings, const discovery::ExcludeMatcher& matcher,
                     bool quiet, bool colour);

} // namespace quorvel::commands

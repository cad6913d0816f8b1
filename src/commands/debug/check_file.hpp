#pragma once

// The checks of `debug format` on one input; runs on a pool thread.

#include "cli/cli.hpp"
#include "commands/debug/check_result.hpp"
#include "commands/format_settings.hpp"
#include "commands/format_text.hpp"
#include "discovery/inputs.hpp"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace quorvel::commands::debug {

// Single flips tried per file by the trivia oracles.
inline constexpr std::size_t kTriviaFlipLimit = 8;

// What every job of a run shares, read-only.
struct DebugSettings {
  // The idempotency check's formatting: the run's wrap mode, "reflow" when none is set, for
  // every kind of file.
  FormatSettings format;
  // The trivia oracles' formatting: the same with the wrap mode pinned to "reflow".
  FormatSettings oracle;
  cli::DebugCheck checks = cli::DebugCheck::All;
  // Keep the texts of every pass for the dump files (only a run with a dump directory needs
  // them; the others would hold several copies of every input until the end of the run).
  bool keep_artifacts = false;
};

// The settings of a run from the set-up's values (`run.wrap` is the run's wrap mode, if any).
DebugSettings debug_settings(const FormatSettings& run, cli::DebugCheck checks,
                             bool keep_artifacts);

// Reads the file and runs the selected checks. Touches nothing shared but the settings.
FileCheckResult check_file(const discovery::InputFile& file, const DebugSettings& settings);

// Formats a text as the idempotency check does: BibTeX for `.bib`, else LaTeX with the kind's
// parse flags, the run's declarations and the local files that the document loads.
TextFormatResult format_source(std::string_view text, discovery::FileKind kind,
                               const std::filesystem::path& path, const FormatSettings& settings);

} // namespace quorvel::commands::debug

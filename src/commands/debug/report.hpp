#pragma once

// The Markdown report of `debug format --report`.

#include "cli/cli.hpp"
#include "commands/debug/check_result.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::commands::debug {

// One failure of one file, in report order.
struct ReportEntry {
  std::string path;
  CheckFailure failure;
};

struct ReportSummary {
  cli::DebugCheck checks = cli::DebugCheck::All;
  std::size_t checked = 0;
  std::size_t skipped = 0;
  // Dump files could not be written: the run fails even when no check did.
  bool artifact_errors = false;
};

// The number (from 1) of the first line at which the texts differ: one more than the number of
// leading lines that are equal. Lines are split at "\n", without one "\r" before it, and a
// final line break ends the last line rather than starting an empty one.
std::size_t diff_start_line(std::string_view left, std::string_view right);

// The fenced block of one failure: up to three lines of context before the start line, then at
// most 40 lines of each side from there, each side marked " [truncated]" when it goes on.
std::string failure_diff_block(std::string_view left, std::string_view right);

// The whole report; every line ends with "\n".
std::string render_report(const ReportSummary& summary, const std::vector<ReportEntry>& entries);

} // namespace quorvel::commands::debug

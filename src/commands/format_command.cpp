/*
 * Turns a `format` run into output and an exit status of 0 or 1. Each entry point sets up the
 * allocator, obtains its text or files, has them formatted, and only then prints from the calling
 * thread. Printing goes through `write_all`, whose returned string is empty on success and
 * otherwise says what failed, so a failed write of results to standard output ends in status 1.
 */
#include "commands/format_command.hpp"

#include "commands/format_check.hpp"
#include "commands/format_text.hpp"
#include "commands/freed_memory.hpp"
#include "commands/per_file_pool.hpp"
#include "commands/thread_heap.hpp"
#include "commands/write_all.hpp"
#include "commands/write_back.hpp"
#include "discovery/walk.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"

#include <fmt/format.h>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace quorvel::commands {

namespace {

int fail(std::string_view message) {
  // The result is dropped: when standard error itself cannot be written, there is nowhere left to
  // report it.
  write_all(STDERR_FILENO, fmt::format("quorvel: {}\n", message));
  return 1;
}

// The report of `--check` for its changed files. A failed write ends the report with the
// error: a report cut short must not pass for a complete one.
std::string print_check_report(const format::CheckOutcome& outcome, bool quiet) {
  if (quiet) {
    std::string lines;
    for (const format::ChangedFile& file : outcome.changed) {
      fmt::format_to(std::back_inserter(lines), "would reformat {}\n", io::display_path(file.path));
    }
    if (std::string error = write_all(STDOUT_FILENO, lines); !error.empty()) return error;
  } else {
    bool first = true;
    for (const format::ChangedFile& file : outcome.changed) {
      // The line feed leads every block but the first, so two changed files print as block, empty
      // line, block, with nothing extra before the summary.
      std::string block = first ? std::string() : std::string("\n");
      first = false;
      block += file.diff;
      if (std::string error = write_all(STDOUT_FILENO, block); !error.empty()) return error;
    }
  }
  // Printed in both modes. With 2 changed files among 5 examined it reads "2 of 5 file(s) would be
  // reformatted".
  return write_all(STDOUT_FILENO, fmt::format("{} of {} file(s) would be reformatted\n",
                                              outcome.changed.size(), outcome.examined));
}

} // namespace

int run_format_stdin(const FormatSettings& settings, discovery::FileKind kind) {
  keep_freed_memory();
  const io::ReadText read = io::read_text_stdin();
  if (!read.text) return fail(fmt::format("cannot read stdin: {}", read.error));
  // The size is known only after the read, so this choice falls between reading and formatting.
  if (read.text->size() <= kLargestTextOnHugeHeap) prepare_thread_heap();
  const TextFormatResult formatted = format_stdin_text(*read.text, kind, settings);
  if (!formatted) {
    write_all(STDERR_FILENO, format_failure_lines(text_format_error_message(formatted.error()),
                                                  formatted.error(), "<stdin>"));
    return 1;
  }
  if (std::string error = write_all(STDOUT_FILENO, *formatted); !error.empty()) {
    return fail(fmt::format("cannot write stdout: {}", error));
  }
  return 0;
}

int run_format_write_back(const std::vector<std::filesystem::path>& paths,
                          const FormatSettings& settings,
                          const discovery::ExcludeMatcher& matcher) {
  keep_freed_memory();
  const auto files = discovery::walk_inputs(paths, matcher);
  if (!files) return fail(discovery::discovery_error_text(files.error()));
  if (files->empty()) {
    // With `force_exclude` an empty list is a success, since the excludes may have removed every
    // path that was named.
    if (matcher.force_exclude) return 0;
    return fail("no .tex, .sty, .cls, .dtx, .ins, or .bib files found under the provided input "
                "paths");
  }

  // Shared by reference between all jobs, so it must outlive `run_per_file`.
  io::DirectorySync directories;
  const std::vector<std::optional<std::string>> messages = run_per_file<std::optional<std::string>>(
      *files,
      [&, after = tree_after_format(*files)](const discovery::InputFile& file) {
        return write_back_file(file, settings, directories, after);
      },
      input_file_weight);
  // Each directory once, after all of its files are in place.
  directories.sync_all();

  std::string printed;
  for (const std::optional<std::string>& message : messages) {
    if (message) printed += *message;
  }
  if (printed.empty()) return 0;
  write_all(STDERR_FILENO, printed);
  return 1;
}

int run_format_check(const std::vector<std::filesystem::path>& paths,
                     const FormatSettings& settings, const discovery::ExcludeMatcher& matcher,
                     bool quiet, bool colour) {
  keep_freed_memory();
  const auto outcome =
      format::collect_and_format(paths, settings, matcher, format::ReportStyle{!quiet, colour});
  if (!outcome) return fail(outcome.error().message());
  if (outcome->changed.empty()) return 0;
  if (std::string error = print_check_report(*outcome, quiet); !error.empty()) {
    return fail(fmt::format("cannot write stdout: {}", error));
  }
  // Pending changes give the same status as a failure; only the output tells them apart.
  return 1;
}

} // namespace quorvel::commands

/*
 * Runs the debug checks over the discovered files and turns the results into messages, dump files,
 * a report and an exit status. `format_checks` walks the paths and has the pool call `check_file`
 * for each input; one `ResultVisitor` then goes through the finished results in order. The visitor
 * gathers counts, entries and used stems, so every visit must come before `finish`, which derives
 * the status from them. Failure messages go to standard error, the summary line or report to
 * standard output.
 */
#include "commands/debug/format_checks.hpp"

#include "commands/debug/check_file.hpp"
#include "commands/debug/dump_files.hpp"
#include "commands/debug/report.hpp"
#include "commands/per_file_pool.hpp"
#include "commands/write_all.hpp"
#include "discovery/walk.hpp"
#include "io/display_path.hpp"

#include <fmt/format.h>
#include <iterator>
#include <unistd.h>

namespace quorvel::commands::debug {

namespace {

int fail(std::string_view message, int status) {
  write_all(STDERR_FILENO, fmt::format("quorvel: {}\n", message));
  return status;
}

// Only the two trivia selections skip files, and only those that are not LaTeX. With another
// selection, `All` included, every file that was read counts as checked.
bool skipped_by(cli::DebugCheck checks, discovery::FileKind kind) {
  const bool trivia = checks == cli::DebugCheck::Trivia || checks == cli::DebugCheck::TriviaStrict;
  return trivia && !discovery::is_latex(kind);
}

// The "Debug check failed" lines of one failure.
void append_failure_lines(std::string& out, const std::string& path, const CheckFailure& failure) {
  auto line = std::back_inserter(out);
  const std::string_view kind = failure_kind_name(failure.kind);
  if (failure.variant) {
    fmt::format_to(line, "Debug check failed ({}: {}) in {}\n", kind, *failure.variant, path);
  } else {
    fmt::format_to(line, "Debug check failed ({}) in {}\n", kind, path);
  }
  // Only here is `left` a short error text; for the comparison kinds it is a whole side of the
  // comparison, too long for a message.
  if (failure.kind == FailureKind::FormatError) fmt::format_to(line, "  {}\n", failure.left);
}

// Visits the results in file order: messages, counts, dump files and report entries.
class ResultVisitor {
public:
  // Keeps a reference to `run`, which must outlive the visitor.
  explicit ResultVisitor(const DebugFormatRun& run) : run_(run) { summary_.checks = run.checks; }

  void visit(FileCheckResult& result) {
    std::string messages;
    // An unread file counts as neither checked nor skipped and takes no stem, but its entry makes
    // `finish` return 1. The message goes to standard error even when a report is asked for.
    if (auto* unread = std::get_if<ReadFailure>(&result.outcome)) {
      messages = unread->message + "\n";
      entries_.push_back(
          {result.path, {unread_text(unread->message), {}, {}, FailureKind::ReadError}});
      write_all(STDERR_FILENO, messages);
      return;
    }
    FileChecks& checks = std::get<FileChecks>(result.outcome);
    if (skipped_by(run_.checks, result.file_kind)) {
      ++summary_.skipped;
    } else {
      ++summary_.checked;
    }
    // Must come before the loop below, which moves the failures out of `checks` and would leave
    // empty texts to dump.
    if (run_.dump_dir) dump(result.path, checks, messages);
    for (CheckFailure& failure : checks.failures) {
      // With a report the failures appear there instead; dump errors in `messages` are still
      // printed.
      if (!run_.report) append_failure_lines(messages, result.path, failure);
      entries_.push_back({result.path, std::move(failure)});
    }
    write_all(STDERR_FILENO, messages);
  }

  // Prints the report or the summary line; the exit status.
  int finish() {
    // Stays empty when something failed and no report was asked for, since the details are already
    // on standard error.
    std::string out;
    if (run_.report) {
      out = render_report(summary_, entries_);
    } else if (entries_.empty() && !summary_.artifact_errors) {
      out =
          summary_.skipped == 0
              ? fmt::format("All checks passed (checks: {}, files: {})\n",
                            check_selection_name(run_.checks), summary_.checked)
              : fmt::format("All checks passed (checks: {}, files: {}, skipped: {})\n",
                            check_selection_name(run_.checks), summary_.checked, summary_.skipped);
    }
    // A summary that could not be written makes the status 1 even if every check passed.
    if (std::string error = write_all(STDOUT_FILENO, out); !error.empty()) {
      return fail(fmt::format("cannot write stdout: {}", error), 1);
    }
    return entries_.empty() && !summary_.artifact_errors ? 0 : 1;
  }

private:
  // The read error's text for the report, without the program's prefix.
  static std::string unread_text(std::string_view message) {
    // The report shows the text after its own "Error:" label, so the prefix is dropped there and
    // kept on standard error.
    constexpr std::string_view kPrefix = "quorvel: ";
    if (message.starts_with(kPrefix)) message.remove_prefix(kPrefix.size());
    return std::string(message);
  }

  void dump(const std::string& path, const FileChecks& checks, std::string& messages) {
    // The stem is taken even if no dump file follows, so the "-2" suffixes depend on the order of
    // the inputs and not on which of them fail.
    const std::string stem = stems_.stem_for(path);
    if (auto error = write_dump_files(*run_.dump_dir, stem, checks, run_.dump_passes)) {
      // The run goes on after a dump error, and this flag carries it to the final status.
      summary_.artifact_errors = true;
      fmt::format_to(std::back_inserter(messages),
                     "quorvel: cannot write debug artifacts to {}: {}\n",
                     io::display_path(*run_.dump_dir), *error);
    }
  }

  const DebugFormatRun& run_;
  ReportSummary summary_;
  std::vector<ReportEntry> entries_;
  StemAllocator stems_;
};

} // namespace

int format_checks(const DebugFormatRun& run, const FormatSettings& settings,
                  const discovery::ExcludeMatcher& matcher) {
  // Standard input is never read by this command.
  if (run.paths.empty()) return fail("debug format requires at least one file or directory", 2);
  const auto files = discovery::walk_inputs(run.paths, matcher);
  if (!files) return fail(discovery::discovery_error_text(files.error()), 1);
  if (files->empty()) {
    // With `force_exclude` an empty list is a quiet success; otherwise paths that yield no input
    // are an error.
    if (matcher.force_exclude) return 0;
    return fail("no .tex, .sty, .cls, .dtx, .ins, or .bib files found under the provided input "
                "paths",
                1);
  }

  const DebugSettings shared = debug_settings(settings, run.checks, run.dump_dir.has_value());
  // Visiting starts only when all results are in, so the order of the output does not depend on
  // which worker finishes first.
  std::vector<FileCheckResult> results = run_per_file<FileCheckResult>(
      *files, [&](const discovery::InputFile& file) { return check_file(file, shared); },
      input_file_weight);

  ResultVisitor visitor(run);
  for (FileCheckResult& result : results)
    visitor.visit(result);
  return visitor.finish();
}

} // namespace quorvel::commands::debug

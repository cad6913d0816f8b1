/*
 * Lints standard input or discovered files and turns the findings into a report and an exit
 * status. Both entry points build a list of `LintDocument` and hand it to `report`, which runs the
 * project pass over all of them together, drops findings of disabled rules, sorts the rest and
 * prints them. JSON goes to standard output, the other formats and all messages to standard error.
 * Fixes, when asked for, are applied before the files are read for the report.
 */
#include "commands/lint_command.hpp"

#include "commands/diff_report.hpp"
#include "commands/freed_memory.hpp"
#include "commands/lint_document.hpp"
#include "commands/lint_fix.hpp"
#include "commands/lint_project_pass.hpp"
#include "commands/per_file_pool.hpp"
#include "commands/thread_heap.hpp"
#include "commands/write_all.hpp"
#include "discovery/path_components.hpp"
#include "discovery/walk.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"
#include "linter/render.hpp"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <unistd.h>

namespace quorvel::commands {

namespace {

// The order of the report: path (part by part), start, end, rule id.
bool finding_order(const linter::Finding& a, const linter::Finding& b) {
  if (const int order = discovery::compare_paths(a.path, b.path); order != 0) return order < 0;
  if (a.start != b.start) return a.start < b.start;
  if (a.end != b.end) return a.end < b.end;
  return a.rule < b.rule;
}

linter::render::OutputFormat render_format(cli::OutputFormat output) {
  switch (output) {
  case cli::OutputFormat::Pretty:
    return linter::render::OutputFormat::Pretty;
  case cli::OutputFormat::Concise:
    return linter::render::OutputFormat::Concise;
  case cli::OutputFormat::Json:
    return linter::render::OutputFormat::Json;
  }
  // Reached only by a value outside the three cases, which then prints as Pretty.
  return linter::render::OutputFormat::Pretty;
}

// Lints the documents, keeps the findings of enabled rules, sorts and prints them. Returns the
// exit status; `failed` says an earlier step failed.
int report(const std::vector<LintDocument>& documents, const LintSettings& settings, bool failed) {
  std::vector<linter::Finding> findings = lint_project_pass(documents, settings.declarations);
  // Filtering comes before the status is worked out, so a disabled rule's finding cannot make the
  // run fail.
  std::erase_if(findings, [&](const linter::Finding& finding) {
    return !settings.selection.is_enabled(finding.rule);
  });
  // In one file, a finding at 10 to 12 comes before one at 10 to 20. Findings equal in all four
  // keys keep the order in which the pass produced them.
  std::stable_sort(findings.begin(), findings.end(), finding_order);

  const linter::render::OutputFormat format = render_format(settings.output);
  // JSON is printed even without findings, so a reader of standard output gets a document each
  // time. The other formats print nothing then.
  if (format == linter::render::OutputFormat::Json) {
    std::string text = linter::render::render(findings, format, false, nullptr);
    text += '\n';
    if (std::string error = write_all(STDOUT_FILENO, text); !error.empty()) {
      write_all(STDERR_FILENO, fmt::format("quorvel: cannot write stdout: {}\n", error));
      return 1;
    }
  } else if (!findings.empty()) {
    const DocumentTexts texts(documents);
    write_all(STDERR_FILENO, linter::render::render(findings, format, lint_colour(settings.color),
                                                    texts.lookup()));
  }
  return failed || !findings.empty() ? 1 : 0;
}

int fail(std::string_view message) {
  write_all(STDERR_FILENO, fmt::format("quorvel: {}\n", message));
  return 1;
}

} // namespace

bool lint_colour(cli::ColorMode mode) {
  // The terminal test is on standard error because the coloured formats are printed there.
  // `NO_COLOR` counts by its presence, so an empty value is passed on as set too.
  return report_colour(mode, ::isatty(STDERR_FILENO) == 1, std::getenv("NO_COLOR") != nullptr);
}

int run_lint_stdin(const LintSettings& settings, discovery::FileKind kind) {
  keep_freed_memory();
  io::ReadText read = io::read_text_stdin();
  if (!read.text) return fail(fmt::format("cannot read stdin: {}", read.error));
  if (read.text->size() <= kLargestTextOnHugeHeap) prepare_thread_heap();
  std::vector<LintDocument> documents;
  documents.push_back({"<stdin>", std::move(*read.text), kind, true});
  return report(documents, settings, false);
}

int run_lint_files(const std::vector<std::filesystem::path>& paths,
                   const discovery::ExcludeMatcher& matcher, bool fix, bool unsafe_fixes,
                   const LintSettings& settings) {
  keep_freed_memory();
  if (fix) {
    // The fix road either ends the run with its own status, fails it with 1, or lets it go on. In
    // the last case the files are discovered and read afresh below, so the report describes the
    // text as the fixes left it.
    const FixRoadResult road =
        run_fix_road(paths, matcher, {unsafe_fixes, &settings.selection, &settings.declarations});
    if (road.road == FixRoad::Stop) return road.status;
    if (road.road == FixRoad::Failed) return 1;
  }
  const auto files = discovery::walk_inputs(paths, matcher);
  if (!files) return fail(discovery::discovery_error_text(files.error()));
  if (files->empty()) {
    if (matcher.force_exclude) return 0;
    return fail("no .tex, .sty, .cls, .dtx, .ins, or .bib files found under the provided input "
                "paths");
  }

  // The loop below relies on `reads[i]` belonging to `(*files)[i]`.
  std::vector<io::ReadText> reads = run_per_file<io::ReadText>(
      *files,
      [](const discovery::InputFile& file) { return io::read_text_file(file.path.native()); },
      input_file_weight);
  std::vector<LintDocument> documents;
  std::string messages;
  bool failed = false;
  for (std::size_t i = 0; i < files->size(); ++i) {
    const discovery::InputFile& file = (*files)[i];
    // An unreadable file is left out and the others are still linted. With three files, one
    // unreadable and two without findings, the run prints one message and returns 1 because of
    // `failed`.
    if (!reads[i].text) {
      messages +=
          fmt::format("quorvel: cannot read {}: {}\n", io::display_path(file.path), reads[i].error);
      failed = true;
      continue;
    }
    documents.push_back({file.path.native(), std::move(*reads[i].text), file.kind});
  }
  // Written before the report, so read errors come ahead of the findings on standard error.
  write_all(STDERR_FILENO, messages);
  return report(documents, settings, failed);
}

} // namespace quorvel::commands

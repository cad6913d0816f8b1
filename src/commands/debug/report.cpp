/*
 * Builds the Markdown report: a head with the counts, then a numbered section per failure with an
 * excerpt from the first differing line. The excerpt is not an aligned diff: after the shared
 * context it shows a run of left lines and then a run of right lines. `diff_start_line` and
 * `failure_diff_block` split texts with the same helper, so a line index means the same in both.
 */
#include "commands/debug/report.hpp"

#include "text/diff.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>

namespace quorvel::commands::debug {

namespace {

constexpr std::size_t kContextLines = 3;
constexpr std::size_t kSideLines = 40;

// The lines of a text without their terminators ("\n", or "\r\n").
std::vector<std::string_view> report_lines(std::string_view text) {
  std::vector<std::string_view> lines = text::split_lines(text);
  for (std::string_view& line : lines) {
    // Only the last line can lack "\n", and it is kept as it is. Because terminators are dropped,
    // "a\n" and "a" give equal lines; their start line is 2 and the block holds only context.
    if (!line.ends_with('\n')) continue;
    line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  return lines;
}

// At most `kSideLines` lines from index `from`, each after `mark`, and the truncation line when
// more follow.
void append_side(std::string& out, const std::vector<std::string_view>& lines, std::size_t from,
                 char mark) {
  // `from` may equal the line count when this side ended first; nothing is written then. With 100
  // lines and `from` 10, indices 10 to 49 are written and the truncation line follows.
  const std::size_t end = std::min(lines.size(), from + kSideLines);
  for (std::size_t i = from; i < end; ++i)
    fmt::format_to(std::back_inserter(out), "{}{}\n", mark, lines[i]);
  if (end < lines.size()) fmt::format_to(std::back_inserter(out), "{} [truncated]\n", mark);
}

void append_entry(std::string& out, std::size_t number, const ReportEntry& entry) {
  const CheckFailure& failure = entry.failure;
  fmt::format_to(std::back_inserter(out), "### {}. `{}` ({})\n\n", number, entry.path,
                 failure_kind_name(failure.kind));
  if (failure.variant)
    fmt::format_to(std::back_inserter(out), "- Variant: `{}`\n", *failure.variant);
  // These kinds have no two sides to compare: `left` is the message, so the entry ends without a
  // diff block.
  if (failure.kind == FailureKind::FormatError || failure.kind == FailureKind::ReadError) {
    fmt::format_to(std::back_inserter(out), "- Error: {}\n\n", failure.left);
    return;
  }
  fmt::format_to(std::back_inserter(out), "- Approx. diff start line: {}\n\n",
                 diff_start_line(failure.left, failure.right));
  out += failure_diff_block(failure.left, failure.right);
  out += "\n";
}

} // namespace

std::size_t diff_start_line(std::string_view left, std::string_view right) {
  const std::vector<std::string_view> a = report_lines(left);
  const std::vector<std::string_view> b = report_lines(right);
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return 1 + static_cast<std::size_t>(ia - a.begin());
}

std::string failure_diff_block(std::string_view left, std::string_view right) {
  const std::vector<std::string_view> a = report_lines(left);
  const std::vector<std::string_view> b = report_lines(right);
  const std::size_t start = diff_start_line(left, right) - 1; // index of the first changed line
  std::string out = "```diff\n";
  // The test keeps the unsigned subtraction from wrapping: `start` 2 begins at 0, while `start` 5
  // shows indices 2 to 4. Lines before `start` are equal on both sides, so the left one serves for
  // both.
  for (std::size_t i = start > kContextLines ? start - kContextLines : 0; i < start && i < a.size();
       ++i) {
    fmt::format_to(std::back_inserter(out), " {}\n", a[i]);
  }
  append_side(out, a, start, '-');
  append_side(out, b, start, '+');
  out += "```\n";
  return out;
}

std::string render_report(const ReportSummary& summary, const std::vector<ReportEntry>& entries) {
  std::string out = "# Debug-format regression report\n\n";
  auto line = std::back_inserter(out);
  fmt::format_to(line, "- Checks: `{}`\n", check_selection_name(summary.checks));
  fmt::format_to(line, "- Files checked: {}\n", summary.checked);
  if (summary.skipped > 0) {
    fmt::format_to(line,
                   "- Files skipped: {} (`.bib` \u2014 the trivia oracle is LaTeX-CST-based)\n",
                   summary.skipped);
  }
  // Counts failures, not files: a file with two failed checks adds two, and an unread file adds
  // one without being among the files checked.
  fmt::format_to(line, "- Failures: {}\n\n", entries.size());
  if (entries.empty()) {
    // Dump errors are named only when no check failed, so that the report does not claim success
    // for a run that ends with status 1.
    out += summary.artifact_errors
               ? "No check failed, but debug artifacts could not be written (see the errors).\n"
               : "All checks passed.\n";
    return out;
  }
  out += "## Failures\n\n";
  for (std::size_t i = 0; i < entries.size(); ++i)
    append_entry(out, i + 1, entries[i]);
  return out;
}

} // namespace quorvel::commands::debug

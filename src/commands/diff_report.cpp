/*
 * Renders the change between two texts of a file as a line diff and decides whether it is
 * coloured. `render_file_diff` splits both texts into lines, gets the edit operations, groups them
 * into hunks and sends each line through `append_line`. The operations hold only line indices, so
 * the two line lists must stay in step with them.
 */
#include "commands/diff_report.hpp"

#include "text/diff.hpp"

#include <cstdlib>
#include <fmt/format.h>
#include <iterator>
#include <unistd.h>

namespace quorvel::commands {

namespace {

constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kReset = "\x1b[0m";

// A line of a text without a final line break ends the report line all the same, and is
// followed by a marker line, as `diff` writes it.
constexpr std::string_view kNoNewline = "\\ No newline at end of file\n";

void append_line(std::string& out, char prefix, std::string_view line, std::string_view colour) {
  // The feed is taken off so that the reset can go before it. The last line "b" without a feed,
  // marked '-', gives "-b" and then the marker line.
  const bool has_newline = !line.empty() && line.back() == '\n';
  if (has_newline) line.remove_suffix(1);
  // An empty `colour` means plain text, with no escape codes at all; unchanged lines use it even
  // in a coloured report.
  if (!colour.empty()) out += colour;
  out += prefix;
  out += line;
  if (!colour.empty()) out += kReset;
  out += '\n';
  if (!has_newline) out += kNoNewline;
}

} // namespace

bool report_colour(cli::ColorMode mode, bool stdout_is_terminal, bool no_color_set) {
  switch (mode) {
  case cli::ColorMode::Always:
    return true;
  case cli::ColorMode::Never:
    return false;
  case cli::ColorMode::Auto:
    break;
  }
  return stdout_is_terminal && !no_color_set;
}

bool report_colour(cli::ColorMode mode) {
  return report_colour(mode, ::isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR") != nullptr);
}

std::string render_file_diff(std::string_view path, std::string_view before, std::string_view after,
                             bool colour) {
  // The lines keep their feeds, which is how `append_line` can tell that a text lacks its final
  // line break. They are views into `before` and `after`.
  const std::vector<std::string_view> old_lines = text::split_lines(before);
  const std::vector<std::string_view> new_lines = text::split_lines(after);
  const std::vector<text::DiffOp> ops = text::diff_lines(old_lines, new_lines);
  const std::string_view red = colour ? kRed : std::string_view();
  const std::string_view green = colour ? kGreen : std::string_view();

  std::string out;
  bool first_hunk = true;
  for (const text::Hunk& hunk : text::group_hunks(ops)) {
    if (!first_hunk) out += "---\n";
    first_hunk = false;
    fmt::format_to(std::back_inserter(out), "Diff in {}:{}:\n", path, hunk.front().old_start + 1);
    for (const text::DiffOp& op : hunk) {
      if (op.tag == text::DiffTag::Equal) {
        for (std::size_t i = 0; i < op.old_len; ++i)
          append_line(out, ' ', old_lines[op.old_start + i], {});
        continue;
      }
      // A side of length zero writes nothing, so these two loops serve deletions, insertions and
      // replacements alike, with the old lines first.
      for (std::size_t i = 0; i < op.old_len; ++i)
        append_line(out, '-', old_lines[op.old_start + i], red);
      for (std::size_t i = 0; i < op.new_len; ++i)
        append_line(out, '+', new_lines[op.new_start + i], green);
    }
  }
  return out;
}

} // namespace quorvel::commands

#pragma once

#include "cli/cli.hpp"

#include <string>
#include <string_view>

namespace quorvel::commands {

// Whether the `--check` report is coloured: always with `always`, never with `never`; with
// `auto` only when standard output is a terminal and `NO_COLOR` is not set at all (any value,
// the empty one included, turns colour off).
bool report_colour(cli::ColorMode mode, bool stdout_is_terminal, bool no_color_set);

// The same for the running process.
bool report_colour(cli::ColorMode mode);

// The report block of one changed file: its hunks with three lines of context, each headed
// "Diff in {path}:{line}:" (the number, from 1, of the hunk's first line in the input), a line
// "---" between hunks, and every line prefixed " ", "-" or "+". Every report line ends with a
// line feed; the last line of a text without a final line break is followed by the line
// "\ No newline at end of file". With colour, deleted lines are red and inserted lines green
// (the line feed comes after the reset).
std::string render_file_diff(std::string_view path, std::string_view before, std::string_view after,
                             bool colour);

} // namespace quorvel::commands

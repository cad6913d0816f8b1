/*
 * Decides from the paths given and from whether standard input is a terminal where a command
 * reads: standard input, files, or nowhere because the call is refused. The choice is returned as
 * a value and nothing is printed or opened here, so the caller reports a refusal. `format` without
 * `--check` and `lint` follow one set of rules; `--check` and `parse` have their own.
 */
#include "app/input_choice.hpp"

#include <algorithm>
#include <unistd.h>

namespace quorvel::app {

namespace {

using Kind = InputChoice::Kind;
using cli::UsageErrorKind;

// Only the exact text `-` counts; `./-` names a file.
bool is_stdin_path(const std::filesystem::path& path) {
  return path.native() == "-";
}

InputChoice usage_error(UsageErrorKind kind, std::string_view message) {
  return InputChoice{Kind::UsageError, kind, message};
}

// The rules of `format` without `--check` and of `lint`.
InputChoice choose_paths_or_stdin(const std::vector<std::filesystem::path>& paths,
                                  bool stdin_is_terminal, std::string_view no_paths_message) {
  // With no paths, piped input is read, but at a terminal the command would sit waiting for typed
  // text, so that is refused.
  if (paths.empty()) {
    if (stdin_is_terminal)
      return usage_error(UsageErrorKind::MissingRequiredArgument, no_paths_message);
    return InputChoice{Kind::Stdin};
  }
  // `-` must be the only path. Given twice it is refused as well, since the size is then 2.
  if (std::any_of(paths.begin(), paths.end(), is_stdin_path)) {
    if (paths.size() == 1) return InputChoice{Kind::Stdin};
    return usage_error(UsageErrorKind::ArgumentConflict,
                       "`-` reads from stdin and cannot be combined with other paths");
  }
  return InputChoice{Kind::Files};
}

} // namespace

InputChoice choose_format_input(const std::vector<std::filesystem::path>& paths, bool check,
                                bool stdin_is_terminal) {
  if (!check) {
    return choose_paths_or_stdin(
        paths, stdin_is_terminal,
        "no input paths; pass files or directories to format, or `-` to read from stdin");
  }
  // Under `--check` even a lone `-` is refused. The terminal is not consulted, so piped input
  // without paths still counts as missing paths.
  if (std::any_of(paths.begin(), paths.end(), is_stdin_path)) {
    return usage_error(UsageErrorKind::ArgumentConflict,
                       "`--check` reports on files and cannot read from stdin");
  }
  if (paths.empty()) return InputChoice{Kind::CheckNeedsPaths, {}, kCheckNeedsPaths};
  return InputChoice{Kind::Files};
}

InputChoice choose_lint_input(const std::vector<std::filesystem::path>& paths,
                              bool stdin_is_terminal) {
  return choose_paths_or_stdin(
      paths, stdin_is_terminal,
      "no input paths; pass files or directories to lint, or `-` to read from stdin");
}

InputChoice choose_parse_input(const std::optional<std::filesystem::path>& path,
                               bool stdin_is_terminal) {
  // A given path settles the choice, whether or not standard input is a terminal.
  if (path) return InputChoice{is_stdin_path(*path) ? Kind::Stdin : Kind::Files};
  if (stdin_is_terminal) {
    return usage_error(UsageErrorKind::MissingRequiredArgument,
                       "no input path; pass a file to parse, or `-` to read from stdin");
  }
  return InputChoice{Kind::Stdin};
}

bool stdin_is_terminal() {
  // `isatty` returns 0 on errors too, so a closed standard input counts as no terminal.
  return isatty(STDIN_FILENO) == 1;
}

discovery::FileKind stdin_kind(const std::optional<std::filesystem::path>& stdin_filepath) {
  // The path only tells the kind of the text. Without one the input is taken as `Tex`.
  return stdin_filepath ? discovery::file_kind_from_path_opt(*stdin_filepath)
                        : discovery::FileKind::Tex;
}

} // namespace quorvel::app

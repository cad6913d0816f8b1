#pragma once

#include "cli/cli.hpp"
#include "discovery/file_kind.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::app {

// Whether a subcommand that reads sources reads standard input or its paths. "-" is recognised
// only as a path of exactly that one character; standard input is read when it is the only
// path, or when no path is given and standard input is not a terminal.
struct InputChoice {
  enum class Kind {
    Stdin,
    Files,
    UsageError,      // `usage_kind` and `message`, raised for the subcommand
    CheckNeedsPaths, // `format --check` without a path: a plain error with status 1
  };
  Kind kind = Kind::Files;
  cli::UsageErrorKind usage_kind = cli::UsageErrorKind::MissingRequiredArgument;
  std::string_view message = {};
};

// The message of `format --check` without a path (printed after "quorvel: ").
inline constexpr std::string_view kCheckNeedsPaths =
    "--check requires at least one input path (file or directory)";

InputChoice choose_format_input(const std::vector<std::filesystem::path>& paths, bool check,
                                bool stdin_is_terminal);
InputChoice choose_lint_input(const std::vector<std::filesystem::path>& paths,
                              bool stdin_is_terminal);
InputChoice choose_parse_input(const std::optional<std::filesystem::path>& path,
                               bool stdin_is_terminal);

// Whether file descriptor 0 is a terminal.
bool stdin_is_terminal();

// The kind of a buffer read from standard input: the kind of the `--stdin-filepath` name (a
// name of no supported kind counts as LaTeX), or LaTeX without one.
discovery::FileKind stdin_kind(const std::optional<std::filesystem::path>& stdin_filepath);

} // namespace quorvel::app

#pragma once

#include "layout/options.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::cli {

// The program's identity, shown by the help screen and `--version`.
inline constexpr std::string_view kProgramName = "quorvel";
inline constexpr std::string_view kVersion = "0.23.0";
inline constexpr std::string_view kDescription =
    "A formatter, linter, and language server for LaTeX";

// The value enumerations of the command line. A value's number is its position in the list of
// names (see value_enums.hpp), so the four formatter modes are the formatter's own enumerations.

// When to colour output (`--color`).
enum class ColorMode : std::uint8_t { Auto = 0, Always = 1, Never = 2 };

// How `lint` prints its findings (`lint --output`).
enum class OutputFormat : std::uint8_t { Pretty = 0, Concise = 1, Json = 2 };

// Which invariant checks `debug format` runs (`--checks`).
enum class DebugCheck : std::uint8_t {
  Idempotency = 0,
  Losslessness = 1,
  Trivia = 2,
  TriviaStrict = 3,
  All = 4
};

// Paths are kept as the operating system gave them (any bytes), so that messages show them
// exactly as written. Texts are valid UTF-8. A list is empty when the option was not given.

// `quorvel format`
struct Format {
  std::vector<std::filesystem::path> paths;
  bool check = false;
  std::optional<std::filesystem::path> stdin_filepath;
  std::optional<std::size_t> line_width;
  std::optional<std::size_t> indent_width;
  std::optional<formatter::ItemIndent> item_indent;
  std::optional<formatter::WrapMode> wrap;
  std::optional<formatter::MathWrap> math_wrap;
  std::optional<formatter::LineEnding> line_ending;
  std::vector<std::string> exclude;
  bool force_exclude = false;
};

// `quorvel lint`. `--unsafe-fixes` is recorded even without `--fix`: the driver decides.
struct Lint {
  std::vector<std::filesystem::path> paths;
  bool fix = false;
  bool unsafe_fixes = false;
  std::optional<std::filesystem::path> stdin_filepath;
  std::vector<std::string> exclude;
  bool force_exclude = false;
  std::vector<std::string> select;
  std::vector<std::string> ignore;
  std::optional<std::string> explain;
  OutputFormat output = OutputFormat::Pretty;
};

// `quorvel parse [PATH]`
struct Parse {
  std::optional<std::filesystem::path> path;
};

// `quorvel lsp`
struct Lsp {};

// `quorvel inverse-search`. Neither line is required by the parser (the driver reports a
// missing line); the two never come together.
struct InverseSearch {
  std::filesystem::path input;
  std::optional<std::uint32_t> line;  // counting from 1
  std::optional<std::uint32_t> line0; // counting from 0
  std::uint32_t character = 0;
  std::optional<std::filesystem::path> ipc_dir;
};

// `quorvel init`
struct Init {
  bool force = false;
};

// `quorvel debug format`
struct DebugFormat {
  std::vector<std::filesystem::path> paths;
  DebugCheck checks = DebugCheck::All;
  std::optional<std::size_t> line_width;
  std::optional<formatter::WrapMode> wrap;
  bool report = false;
  std::optional<std::filesystem::path> dump_dir;
  bool dump_passes = false; // only together with `dump_dir`
  std::vector<std::string> exclude;
  bool force_exclude = false;
};

// `quorvel debug echo-args --out FILE [ARGS]...`: the arguments verbatim.
struct EchoArgs {
  std::filesystem::path out;
  std::vector<std::string> args;
};

using DebugCommand = std::variant<DebugFormat, EchoArgs>;

// `quorvel debug <COMMAND>` (hidden from the help screen).
struct Debug {
  DebugCommand command;
};

// The chosen subcommand with its options, in the order of the help listing.
using CliCommand = std::variant<Format, Lint, Parse, Lsp, InverseSearch, Init, Debug>;

// The parsed command line; built once and never changed afterwards.
struct Cli {
  CliCommand command;
  std::optional<std::filesystem::path> config;
  bool no_config = false; // never together with `config`
  ColorMode color = ColorMode::Auto;
  bool quiet = false;
};

// The outcome of reading the command line: the parsed record, or the status to end with after
// the help screen, the version or a usage error has been printed.
struct CommandLine {
  std::optional<Cli> cli;
  int exit_status = 0;
};

// Parses the process's arguments (argv[0] is the invocation name). Help goes to standard
// output with status 0, as does the version; no arguments at all print the help on standard
// error with status 2; every usage error is printed on standard error with status 2.
CommandLine parse_command_line(int argc, const char* const* argv);

// The kinds of usage error that the drivers raise for relations the parser does not check.
enum class UsageErrorKind : std::uint8_t { ArgumentConflict, MissingRequiredArgument };

// Prints a usage error for a subcommand in the parser's own style (its usage line included) on
// standard error and returns the status to end with (2). An unknown subcommand name reports it
// for the top-level command.
int subcommand_usage_error(std::string_view subcommand, UsageErrorKind kind,
                           std::string_view message);

} // namespace quorvel::cli

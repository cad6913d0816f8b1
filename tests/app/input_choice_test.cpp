/*
 * Pins down how the given paths, the check flag and the terminal flag lead to reading stdin,
 * reading files or a refusal with an exact message. The format rules run as a table, since three
 * inputs combine there, while lint and parse get single calls for the rules they share or word
 * differently. The last test covers a separate question: which file kind stdin text is taken for,
 * given an optional name.
 */
#include "app/input_choice.hpp"

#include <gtest/gtest.h>

namespace quorvel::app {
namespace {

using Kind = InputChoice::Kind;
using cli::UsageErrorKind;
using Paths = std::vector<std::filesystem::path>;

// Shared by format and lint, which must word this refusal identically. The dash comes last in the
// format rows and first in the lint call, so its position must not matter.
constexpr std::string_view kDashWithOthers =
    "`-` reads from stdin and cannot be combined with other paths";

TEST(InputChoice, Format) {
  const struct {
    Paths paths;
    // Check is decided before the rules on the dash: "a.tex" with "-" gives the check message
    // here, not kDashWithOthers.
    bool check;
    // Matters only when no path is given and check is off: false then reads stdin, true is refused
    // as a missing argument. An explicit "-" reads stdin even when this is true.
    bool terminal;
    Kind kind;
    // Compared only in the UsageError rows; elsewhere {} is a filler.
    UsageErrorKind usage_kind;
    std::string_view message;
  } cases[] = {
      {{"-"}, false, true, Kind::Stdin, {}, {}},
      {{}, false, false, Kind::Stdin, {}, {}},
      {{},
       false,
       true,
       Kind::UsageError,
       UsageErrorKind::MissingRequiredArgument,
       "no input paths; pass files or directories to format, or `-` to read from stdin"},
      {{"a.tex", "-"},
       false,
       false,
       Kind::UsageError,
       UsageErrorKind::ArgumentConflict,
       kDashWithOthers},
      {{"a.tex", "b"}, false, true, Kind::Files, {}, {}},
      // Only the one-character path "-" means standard input.
      {{"./-"}, false, true, Kind::Files, {}, {}},
      {{"--"}, false, true, Kind::Files, {}, {}},
      {{"-"},
       true,
       false,
       Kind::UsageError,
       UsageErrorKind::ArgumentConflict,
       "`--check` reports on files and cannot read from stdin"},
      {{"a.tex", "-"},
       true,
       false,
       Kind::UsageError,
       UsageErrorKind::ArgumentConflict,
       "`--check` reports on files and cannot read from stdin"},
      {{},
       true,
       false,
       Kind::CheckNeedsPaths,
       {},
       "--check requires at least one input path (file or directory)"},
      {{},
       true,
       true,
       Kind::CheckNeedsPaths,
       {},
       "--check requires at least one input path (file or directory)"},
      {{"a.tex"}, true, true, Kind::Files, {}, {}},
  };
  for (const auto& c : cases) {
    const InputChoice choice = choose_format_input(c.paths, c.check, c.terminal);
    const std::string what = std::to_string(c.paths.size()) + (c.check ? " check" : "");
    EXPECT_EQ(choice.kind, c.kind) << what;
    EXPECT_EQ(choice.message, c.message) << what;
    if (c.kind == Kind::UsageError) {
      EXPECT_EQ(choice.usage_kind, c.usage_kind) << what;
    }
  }
}

TEST(InputChoice, LintAndParse) {
  EXPECT_EQ(choose_lint_input({}, false).kind, Kind::Stdin);
  EXPECT_EQ(choose_lint_input({"-"}, true).kind, Kind::Stdin);
  EXPECT_EQ(choose_lint_input({"-", "x"}, true).message, kDashWithOthers);
  EXPECT_EQ(choose_lint_input({}, true).message,
            "no input paths; pass files or directories to lint, or `-` to read from stdin");

  // Parse takes one optional path instead of a list, so the conflict between a dash and other
  // paths cannot arise.
  EXPECT_EQ(choose_parse_input(std::nullopt, false).kind, Kind::Stdin);
  EXPECT_EQ(choose_parse_input(std::filesystem::path("-"), true).kind, Kind::Stdin);
  EXPECT_EQ(choose_parse_input(std::filesystem::path("a.tex"), false).kind, Kind::Files);
  const InputChoice terminal = choose_parse_input(std::nullopt, true);
  EXPECT_EQ(terminal.kind, Kind::UsageError);
  EXPECT_EQ(terminal.usage_kind, UsageErrorKind::MissingRequiredArgument);
  EXPECT_EQ(terminal.message, "no input path; pass a file to parse, or `-` to read from stdin");
}

TEST(InputChoice, StdinKindComesFromTheGivenName) {
  using discovery::FileKind;
  EXPECT_EQ(stdin_kind(std::nullopt), FileKind::Tex);
  // The extension is matched without regard to case. An unrecognised one, like .txt below, gives
  // the same Tex as no name at all.
  EXPECT_EQ(stdin_kind(std::filesystem::path("refs.BIB")), FileKind::Bib);
  EXPECT_EQ(stdin_kind(std::filesystem::path("notes.txt")), FileKind::Tex);
  EXPECT_EQ(stdin_kind(std::filesystem::path("pkg.sty")), FileKind::Sty);
}

} // namespace
} // namespace quorvel::app

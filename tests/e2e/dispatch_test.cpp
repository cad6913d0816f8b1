// The set-up steps that every subcommand runs before its driver, in their order, with their
// messages and statuses; and the rules for reading standard input.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using Args = std::vector<std::string>;

// Labels a failed expectation with its command line, such as `format --check -`, since the cases
// run in loops.
std::string joined(const Args& args) {
  std::string out;
  for (const std::string& arg : args)
    out += (out.empty() ? "" : " ") + arg;
  return out;
}

// A pipe is the case where neither of the two flags in the run options is set; it alone supplies
// text.
enum class Stdin { Null, Pipe, Terminal };

TEST(Dispatch, StandardInputRules) {
  // Usage errors end with status 2 and show the subcommand's usage line. `--check` without paths
  // ends with status 1 instead, for a pipe as for a terminal: piped text does not count as its
  // input. A bare `format` or `lint` does read a pipe, but refuses a terminal, where it would wait
  // for typing.
  const struct {
    Args args;
    Stdin stdin_kind;
    int status;
    std::string err_part; // a usage error names its message and its subcommand's usage line
    std::string out = "";
  } cases[] = {
      {{"format"},
       Stdin::Terminal,
       2,
       "error: no input paths; pass files or directories to format, or `-` to read from "
       "stdin\n\nUsage: quorvel format "},
      {{"format", "a.tex", "-"},
       Stdin::Pipe,
       2,
       "error: `-` reads from stdin and cannot be combined with other paths\n\nUsage: quorvel "
       "format "},
      {{"format", "--check", "-"},
       Stdin::Pipe,
       2,
       "error: `--check` reports on files and cannot read from stdin\n\nUsage: quorvel format "},
      {{"format", "--check"},
       Stdin::Terminal,
       1,
       "quorvel: --check requires at least one input path (file or directory)\n"},
      {{"format", "--check"},
       Stdin::Pipe,
       1,
       "quorvel: --check requires at least one input path (file or directory)\n"},
      {{"lint"},
       Stdin::Terminal,
       2,
       "error: no input paths; pass files or directories to lint, or `-` to read from "
       "stdin\n\nUsage: quorvel lint "},
      {{"lint", "-", "b.tex"},
       Stdin::Null,
       2,
       "error: `-` reads from stdin and cannot be combined with other paths\n\nUsage: quorvel "
       "lint "},
      {{"parse"},
       Stdin::Terminal,
       2,
       "error: no input path; pass a file to parse, or `-` to read from stdin\n\nUsage: quorvel "
       "parse "},
      // Accepted choices go on to the driver.
      {{"format"}, Stdin::Pipe, 0, "", "x\n"},
      {{"format", "-"}, Stdin::Null, 0, ""},
      {{"format", "--check", "a.tex"},
       Stdin::Terminal,
       1,
       "quorvel: failed while scanning a.tex: path does not exist\n"},
      {{"lint"}, Stdin::Pipe, 0, ""},
  };
  // The tree stays empty, so the message tells how far a run got: `format a.tex -` stops at the
  // usage error, while `format --check a.tex` passes the set-up and fails on the missing path.
  Sandbox tree;
  for (const auto& c : cases) {
    RunOptions options = tree.in();
    options.stdin_is_null = c.stdin_kind == Stdin::Null;
    options.stdin_is_terminal = c.stdin_kind == Stdin::Terminal;
    if (c.stdin_kind == Stdin::Pipe) options.stdin_text = "x";
    const RunResult r = run_quorvel(c.args, options);
    EXPECT_EQ(r.status, c.status) << joined(c.args);
    EXPECT_EQ(r.out, c.out) << joined(c.args);
    // Only a part is compared, because the usage line goes on after the subcommand's name.
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << joined(c.args) << "\n" << r.err;
  }
}

TEST(Dispatch, AnInvalidExcludePatternStopsTheRun) {
  Sandbox tree;
  const std::string message = "quorvel: invalid exclude pattern `[bad`: unclosed character "
                              "class; missing `]`\n";
  // The option is given before the path, after it in the `=` form, and to a nested subcommand. No
  // `a.tex` exists, so the expected message also shows that patterns are compiled before paths are
  // scanned.
  for (const Args& args :
       {Args{"format", "--exclude", "[bad", "a.tex"}, Args{"lint", "a.tex", "--exclude=[bad"},
        Args{"debug", "format", "--exclude", "[bad", "a.tex"}}) {
    const RunResult r = run_quorvel(args, tree.in());
    EXPECT_EQ(r.status, 2) << joined(args);
    EXPECT_EQ(r.err, message) << joined(args);
  }
  // From the configuration too.
  tree.write("quorvel.toml", "extend-exclude = [\"[bad\"]\n");
  // The configuration file is written after the loop, so the runs above meet the bad pattern only
  // in their option. The message is the same for both sources and does not name the file.
  const RunResult r = run_quorvel({"format", "a.tex"}, tree.in());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, message);
}

// The configuration is loaded before standard input is looked at.
TEST(Dispatch, ConfigurationErrorsComeBeforeUsageErrorsOfTheInput) {
  Sandbox tree;
  tree.write("quorvel.toml", "[format]\nline-width = 0\n");
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  // A terminal without paths is a usage error for these three subcommands, as the table above
  // shows, so each run has two errors and the message tells which was found first.
  options.stdin_is_terminal = true;
  for (const Args& args : {Args{"parse"}, Args{"format"}, Args{"lint"}}) {
    const RunResult r = run_quorvel(args, options);
    EXPECT_EQ(r.status, 2) << joined(args);
    // The value is just below the allowed range. `parse` and `lint` fail on it too, although it
    // stands in the `[format]` table: the configuration is validated as a whole, whichever
    // subcommand runs.
    EXPECT_EQ(r.err, "quorvel: " + tree.path("quorvel.toml").string() +
                         ": invalid `line-width`: must be between 1 and 1000, got 0\n")
        << joined(args);
  }
}

TEST(Dispatch, AMissingCurrentDirectoryStopsTheRun) {
  // The shell removes its own working directory, then runs quorvel there.
  Sandbox tree;
  // `parse -` and `init` name no file, yet they stop like `format a.tex`.
  for (const char* command : {"parse -", "init", "format a.tex"}) {
    // The `&&` chain starts quorvel only once the directory is really gone. Each round leaves
    // nothing behind, so the next one can make `gone` again.
    const RunResult r = run_program(
        "sh",
        {"-c", std::string("mkdir gone && cd gone && rmdir ../gone && exec \"$0\" ") + command,
         QUORVEL_BINARY},
        tree.in());
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(r.err, "quorvel: cannot determine the current directory: No such file or directory\n")
        << command;
  }
}

} // namespace
} // namespace quorvel::testing

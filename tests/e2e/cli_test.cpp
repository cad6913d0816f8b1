// The command line as a user meets it: help screens, the version, usage errors and their
// statuses, through the built binary.
#include "e2e/run_binary.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using Args = std::vector<std::string>;

// The tests here run with this, save the one on global options, which has text to parse. It
// matters for commands that would otherwise turn to standard input, such as `lsp` or `format`
// without paths.
RunOptions no_stdin() {
  RunOptions options;
  options.stdin_is_null = true;
  return options;
}

// The text is taken by value and moved into the options, so a caller may pass a literal. It serves
// command lines that name `-` as their input.
RunOptions with_stdin(std::string text) {
  RunOptions options;
  options.stdin_text = std::move(text);
  return options;
}

// An empty part is found in any text, so an empty entry in a table would check nothing.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Labels failure messages only. Nothing is quoted, so an empty argument shows as no more than a
// trailing space: `format`, `--line-width` and "" give "format --line-width ".
std::string joined(const Args& args) {
  std::string out;
  for (const std::string& arg : args)
    out += (out.empty() ? "" : " ") + arg;
  return out;
}

// The long help goes to stdout with status 0 and leaves stderr empty. The short help is checked
// after it by what it adds to a line and what it leaves out.
TEST(CommandLine, TopLevelHelp) {
  const RunResult help = run_quorvel({"--help"}, no_stdin());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // A piece that ends in a line break pins the end of its line, so text added after it fails the
  // test. The start of the line and the order of the pieces are not checked in this loop.
  for (const char* line : {
           "A formatter, linter, and language server for LaTeX\n",
           "Usage: quorvel [OPTIONS] <COMMAND>\n",
           "  format          Format LaTeX source\n",
           "  lint            Lint LaTeX source, reporting parse diagnostics\n",
           "  parse           Parse LaTeX source and print its concrete syntax tree (CST)\n",
           "  lsp             Run the language server over stdio\n",
           "  inverse-search  Answer a PDF viewer's inverse (backward) search\n",
           "  init            Write a commented starter `quorvel.toml` to the current directory\n",
           "  help            Print this message or the help of the given subcommand(s)\n",
           "      --config <PATH>\n",
           "          Path to a `quorvel.toml` to use instead of discovering one. Applies to "
           "`format`, `lint`, and `parse`; ignored by `lsp`, `inverse-search`, and `init`\n",
           "      --no-config\n",
           "      --color <WHEN>\n",
           "          - auto:   Colorize when writing to a terminal and `NO_COLOR` is unset "
           "(default)\n",
           "          - never:  Never colorize\n",
           "          [default: auto]\n",
           "  -q, --quiet\n",
           "  -h, --help\n",
           "  -V, --version\n",
       }) {
    EXPECT_TRUE(contains(help.out, line)) << line << "\n" << help.out;
  }
  // Subcommands first, in their order; `debug` is hidden.
  EXPECT_LT(help.out.find("  format "), help.out.find("  lint "));
  // The blanks around the names keep `help` from matching inside `--help`. A missing entry would
  // give `npos`, which is greater than any position and would satisfy the comparison, so these
  // lines count on the loop above having required the entries.
  EXPECT_LT(help.out.find("  init "), help.out.find("  help "));
  EXPECT_LT(help.out.find("  help "), help.out.find("--config"));
  // Searched in the whole text, so no description may mention `debug` either.
  EXPECT_FALSE(contains(help.out, "debug"));

  // The short help keeps to one line per entry, with the defaults and the value names.
  const RunResult short_help = run_quorvel({"-h"}, no_stdin());
  EXPECT_EQ(short_help.status, 0);
  // The three blanks after `<WHEN>` are part of the match: they set the column where the
  // descriptions start, which moves if a longer option joins the list.
  EXPECT_TRUE(contains(short_help.out, "      --color <WHEN>   When to use color in output "
                                       "[default: auto] [possible values: auto, always, never]\n"))
      << short_help.out;
  // These words belong to the explanation of the single values, which the long help alone prints.
  EXPECT_FALSE(contains(short_help.out, "Colorize when"));
}

// Checks which texts belong to which form of the help: the paragraphs after the summary and the
// explained values appear with `--help` and must be gone with `-h`. `--line1` appears in neither
// form, though the parser knows it: the usage errors below include a run where it clashes with
// `--line0`.
TEST(CommandLine, SubcommandHelp) {
  const struct {
    Args args;
    // Looked for independently of one another, so their order in the table says nothing about
    // their order in the output.
    std::vector<std::string> present;
    // Empty where nothing is ruled out; the second inner loop then does nothing.
    std::vector<std::string> absent;
  } cases[] = {
      {{"format", "--help"},
       {"Format LaTeX source.\n\nWith paths, formats each file in place. Reads stdin (to stdout) "
        "when given `-`, or when paths are omitted and stdin is not a terminal.\n",
        "Usage: quorvel format [OPTIONS] [PATHS]...\n", "  [PATHS]...\n", "      --check\n",
        "      --line-width <LINE_WIDTH>\n",
        "          - hang:   Align continuations under the "
        "body following a bare `\\item ` (default)\n",
        "          - lf:     Always LF (`\\n`)\n", "          - crlf:   Always CRLF (`\\r\\n`)\n",
        "      --config <PATH>\n", "  -q, --quiet\n"},
       {"--version", "Commands:"}},
      {{"format", "-h"}, {"Format LaTeX source\n\nUsage:"}, {"With paths", "Greedy fill"}},
      {{"lint", "--help"},
       {"Usage: quorvel lint [OPTIONS] [PATHS]...\n", "      --unsafe-fixes\n",
        "      --select <RULE>\n", "      --output <OUTPUT>\n", "          [default: pretty]\n",
        "          - json:    A machine-readable JSON array"},
       {}},
      {{"parse", "--help"},
       {"Usage: quorvel parse [OPTIONS] [PATH]\n", "  [PATH]\n",
        "A debugging aid: prints the lossless parse tree"},
       {}},
      {{"inverse-search", "--help"},
       {"Usage: quorvel inverse-search [OPTIONS] --input <PATH>\n", "  -i, --input <PATH>\n",
        "  -l, --line <LINE>\n",
        "          Line number, counting from 1 — what SyncTeX-aware viewers emit.\n\n"
        "          Required unless `--line0` is given.",
        "      --line0 <LINE>\n", "      --character <COLUMN>\n", "          [default: 0]\n",
        "`--synctex-editor-command \"quorvel inverse-search --input %{input} --line %{line}\"`"},
       {"line1"}},
      {{"inverse-search", "-h"}, {"  -l, --line <LINE>  "}, {"Required unless", "line1"}},
      {{"debug", "--help"},
       {"Debug utilities for parser and formatter diagnostics, and test scaffolding.\n\n"
        "Intended for CI smoke tests",
        "Usage: quorvel debug [OPTIONS] <COMMAND>\n",
        "  format     Check formatter and parser invariants per file, writing nothing back\n",
        "  echo-args  Write the trailing arguments to a file, one per line, and exit 0\n"},
       {}},
      {{"debug", "format", "--help"},
       {"Usage: quorvel debug format [OPTIONS] [PATHS]...\n", "      --checks <CHECKS>\n",
        "          [default: all]\n",
        "          - trivia-strict: Only the strict trivia-invariance oracle",
        "      --dump-passes\n"},
       {"--indent-width", "--check\n", "pre-commit"}},
      {{"debug", "echo-args", "-h"},
       {"Usage: quorvel debug echo-args [OPTIONS] --out <FILE> [ARGS]...\n"},
       {}},
  };
  for (const auto& c : cases) {
    const RunResult r = run_quorvel(c.args, no_stdin());
    // Help that was asked for is a success on stdout. The same text shown because a subcommand is
    // missing goes to stderr with status 2, as a later test checks.
    EXPECT_EQ(r.status, 0) << joined(c.args);
    EXPECT_EQ(r.err, "") << joined(c.args);
    for (const std::string& line : c.present)
      EXPECT_TRUE(contains(r.out, line)) << joined(c.args) << ": " << line << "\n" << r.out;
    for (const std::string& text : c.absent)
      EXPECT_FALSE(contains(r.out, text)) << joined(c.args) << ": " << text;
  }
}

// The line of the short help that lists the entry.
std::string entry_line(const std::string& help, const std::string& left) {
  // The line break in front ties the entry to the start of a line, and the blank behind it rejects
  // a longer name as well as an entry whose description begins on the next line. An entry on the
  // very first line is not found, as no line break precedes it.
  const std::size_t at = help.find("\n" + left + " ");
  // The empty line cannot end with the expected description, so a missing entry fails the caller's
  // check.
  if (at == std::string::npos) return {};
  // `at` is the line break before the entry, so the line starts at `at + 1`. In "a\n  x y\n" with
  // "  x", `at` is 1 and the next break is at 7, which gives 7 - 1 - 1 = 5 characters, "  x y".
  // Without a further break the length is too large and `substr` stops at the end of the text.
  return help.substr(at + 1, help.find('\n', at + 1) - at - 1);
}

// The descriptions chosen include long ones, with the default and the possible values at their
// end, because those are the ones that wrapping would split.
TEST(CommandLine, ShortHelpPutsEachEntryOnOneLine) {
  const struct {
    Args args;
    // Written with its indentation, since `entry_line` matches from the start of the line.
    std::string left;
    // The end of the line, from the first word of the description to the last bracket.
    std::string help;
  } cases[] = {
      {{"format", "-h"},
       "      --wrap <WRAP>",
       "How to lay out line breaks inside a paragraph [possible values: reflow, stable, "
       "sentence, semantic, preserve]"},
      {{"format", "-h"},
       "  [PATHS]...",
       "Files or directories to format. Pass `-` for stdin, which is also read when paths are "
       "omitted and stdin is not a terminal"},
      {{"inverse-search", "-h"},
       "  -l, --line <LINE>",
       "Line number, counting from 1 — what SyncTeX-aware viewers emit"},
      {{"inverse-search", "-h"},
       "      --character <COLUMN>",
       "Column, counting from 0, when the viewer supplies one [default: 0]"},
      {{"init", "-h"}, "      --force", "Overwrite an existing `quorvel.toml`"},
      {{"lint", "-h"},
       "      --output <OUTPUT>",
       "Output format for findings. The human modes write to stderr; `json` writes to stdout "
       "[default: pretty] [possible values: pretty, concise, json]"},
      {{"debug", "format", "-h"},
       "      --checks <CHECKS>",
       "Which invariant checks to run [default: all] [possible values: idempotency, "
       "losslessness, trivia, trivia-strict, all]"},
      {{"lsp", "-h"}, "  -h, --help", "Print help (see more with '--help')"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_quorvel(c.args, no_stdin());
    const std::string line = entry_line(r.out, c.left);
    // Comparing the end leaves the padding between the two columns free. The blank in front makes
    // the description start at a word of its own.
    EXPECT_TRUE(line.ends_with(" " + c.help)) << joined(c.args) << "\n" << r.out;
  }
}

// The two outputs are compared with each other, so a change of wording needs no change here.
// `help` works at the top and inside `debug`, and it follows a path of several names.
TEST(CommandLine, HelpSubcommandShowsTheLongHelpOfTheNamedCommand) {
  const struct {
    Args via_help;
    Args via_flag;
  } cases[] = {
      {{"help"}, {"--help"}},
      {{"help", "format"}, {"format", "--help"}},
      {{"help", "debug", "echo-args"}, {"debug", "echo-args", "--help"}},
      {{"debug", "help", "format"}, {"debug", "format", "--help"}},
  };
  for (const auto& c : cases) {
    const RunResult help = run_quorvel(c.via_help, no_stdin());
    const RunResult flag = run_quorvel(c.via_flag, no_stdin());
    EXPECT_EQ(help.status, 0) << joined(c.via_help);
    EXPECT_EQ(help.out, flag.out) << joined(c.via_help);
  }
}

// Holds for a command line with nothing after the command. Once an option is given, as in `--color
// never` or `debug --color never`, the run ends with "a subcommand is required" instead; those
// cases are in the next test.
TEST(CommandLine, CommandsThatNeedASubcommandShowTheirHelpAsAnError) {
  const RunResult top = run_quorvel({}, no_stdin());
  EXPECT_EQ(top.status, 2);
  EXPECT_EQ(top.out, "");
  EXPECT_TRUE(contains(top.err, "Usage: quorvel [OPTIONS] <COMMAND>\n")) << top.err;

  // `debug` is hidden from the top-level list only: its own help names its subcommands.
  const RunResult debug = run_quorvel({"debug"}, no_stdin());
  EXPECT_EQ(debug.status, 2);
  EXPECT_EQ(debug.out, "");
  EXPECT_TRUE(contains(debug.err, "Usage: quorvel debug [OPTIONS] <COMMAND>\n")) << debug.err;
  EXPECT_TRUE(contains(debug.err, "  echo-args  ")) << debug.err;
}

// Each case must stop in the parsing of the command line: nothing on stdout, then a message and
// the usage line on stderr. The last test of the file holds the counterpart, command lines that
// get past this point and fail later.
TEST(CommandLine, UsageErrorsEndWithStatus2OnStderr) {
  // Named so that the loop below can spell out its element type.
  struct Case {
    Args args;
    std::string mentions; // a piece of the message
    std::string usage;    // the command whose usage line follows
  };
  // Names and values must match in full and in case: `form`, `--chec`, `--Check`, `Reflow` and
  // `LF` are refused. After `--` nothing is an option or a subcommand. A bad value before the
  // subcommand still brings that subcommand's usage, as with `--color sometimes format`.
  // 4294967296 is one above the largest line number; 4294967295 is accepted in the last test. The
  // byte E9 followed by nothing is not UTF-8, which patterns, rule names and echoed arguments must
  // be, while paths need not.
  const Case cases[] = {
      {{"bogus"}, "bogus", "quorvel [OPTIONS]"},
      {{"form"}, "form", "quorvel [OPTIONS]"},
      {{"--color", "never"}, "a subcommand is required", "quorvel [OPTIONS]"},
      {{"-q"}, "a subcommand is required", "quorvel [OPTIONS]"},
      {{"parse", "--version"}, "--version", "quorvel parse"},
      {{"format", "-V"}, "--version", "quorvel format"},
      {{"--color", "sometimes", "format"},
       "invalid value 'sometimes' for '--color <WHEN>' [possible values: auto, always, never]",
       "quorvel format"},
      {{"format", "--color", "1"}, "[possible values: auto, always, never]", "quorvel format"},
      {{"--config", "a.toml", "--no-config", "lint"},
       "--config excludes --no-config",
       "quorvel lint"},
      {{"lint", "--no-config", "--config=a.toml"}, "excludes", "quorvel lint"},
      {{"parse", "a.tex", "b.tex"}, "b.tex", "quorvel parse"},
      {{"parse", "--no-such-option", "a.tex"}, "--no-such-option", "quorvel parse"},
      {{"parse", "a.tex", "--", "b.tex"}, "unexpected argument 'b.tex'", "quorvel parse"},
      {{"lsp", "--", "x"}, "unexpected argument 'x'", "quorvel lsp"},
      {{"--", "format"}, "unexpected argument 'format'", "quorvel [OPTIONS]"},
      {{"format", "--Check"}, "--Check", "quorvel format"},
      {{"format", "--chec"}, "--chec", "quorvel format"},
      {{"format", "--check=yes"}, "check", "quorvel format"},
      {{"format", "--line-width", "-1"},
       "invalid value '-1' for '--line-width <LINE_WIDTH>'",
       "quorvel format"},
      {{"format", "--line-width", ""}, "cannot parse integer from empty string", "quorvel format"},
      {{"format", "--line-width", "1e3"}, "invalid digit found in string", "quorvel format"},
      {{"format", "--line-width", "0x10"}, "invalid digit found in string", "quorvel format"},
      {{"format", "--line-width"}, "--line-width", "quorvel format"},
      {{"format", "--indent-width", "99999999999999999999999"},
       "must be between 1 and 1000",
       "quorvel format"},
      {{"format", "--wrap", "Reflow"},
       "[possible values: reflow, stable, sentence, semantic, preserve]",
       "quorvel format"},
      {{"format", "--item-indent", "0"}, "[possible values: hang, indent, none]", "quorvel format"},
      {{"format", "--math-wrap", "singleline"},
       "[possible values: auto, preserve, single-line, break]",
       "quorvel format"},
      {{"format", "--line-ending", "LF"},
       "[possible values: auto, lf, crlf, native]",
       "quorvel format"},
      {{"format", "--exclude", "caf\xE9"},
       "invalid UTF-8 in the value of '--exclude <PATTERN>'",
       "quorvel format"},
      {{"lint", "--output", "yaml"}, "[possible values: pretty, concise, json]", "quorvel lint"},
      {{"lint", "--select", "caf\xE9"}, "invalid UTF-8", "quorvel lint"},
      {{"inverse-search", "--line", "10"}, "--input is required", "quorvel inverse-search"},
      {{"inverse-search", "-i", "a.tex", "--line", "10", "--line0", "9"},
       "--line excludes --line0",
       "quorvel inverse-search"},
      {{"inverse-search", "-i", "a.tex", "--line1", "10", "--line0", "9"},
       "excludes",
       "quorvel inverse-search"},
      {{"inverse-search", "-i", "a.tex", "--line", "4294967296"},
       "4294967296 is not in 0..=4294967295",
       "quorvel inverse-search"},
      {{"inverse-search", "-i", "a.tex", "--character", "-1"},
       "--character",
       "quorvel inverse-search"},
      {{"debug", "format", "--dump-passes"},
       "--dump-passes requires --dump-dir",
       "quorvel debug format"},
      {{"debug", "format", "--checks", "everything"},
       "[possible values: idempotency, losslessness, trivia, trivia-strict, all]",
       "quorvel debug format"},
      {{"debug", "format", "--indent-width", "2"}, "--indent-width", "quorvel debug format"},
      {{"debug", "echo-args", "-x"}, "--out is required", "quorvel debug echo-args"},
      {{"debug", "echo-args", "--out", "f", "caf\xE9"}, "invalid UTF-8", "quorvel debug echo-args"},
      {{"debug", "--color", "never"}, "a subcommand is required", "quorvel debug"},
      {{"debug", "bogus"}, "bogus", "quorvel debug"},
      {{"help", "bogus"}, "unrecognized subcommand 'bogus'", "quorvel help"},
      {{"lsp", "extra"}, "extra", "quorvel lsp"},
      {{"init", "--force", "x"}, "x", "quorvel init"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_quorvel(c.args, no_stdin());
    const std::string what = joined(c.args);
    // Status 2 alone does not prove a usage error, since some drivers end with it too; the "error:
    // " and "Usage: " checks below tell them apart.
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_TRUE(contains(r.err, "error: ")) << what << "\n" << r.err;
    EXPECT_TRUE(contains(r.err, c.mentions)) << what << "\n" << r.err;
    // The line break makes the usage start a line of its own below other text. The name is matched
    // as a prefix, so "quorvel debug" would also accept the usage of `debug format`; "quorvel
    // [OPTIONS]" fits the top level alone.
    EXPECT_TRUE(contains(r.err, "\nUsage: " + c.usage)) << what << "\n" << r.err;
  }
}

// Options may stand on either side of `parse`, take their value after a blank or an equals sign,
// and be repeated. `-` still means standard input after `--`.
TEST(CommandLine, GlobalOptionsAreAcceptedBeforeAndAfterTheSubcommand) {
  // Each line has `--no-config`, so a configuration found from the working directory or the user's
  // home cannot change the result.
  const Args lines[] = {
      {"parse", "-", "--color", "never", "-q", "--no-config"},
      {"--color=always", "--no-config", "parse", "-"},
      {"--quiet", "--no-config", "parse", "--", "-"},
      {"--color", "never", "--color", "auto", "--no-config", "parse", "-"},
  };
  for (const auto& args : lines) {
    const RunResult r = run_quorvel(args, with_stdin("x"));
    EXPECT_EQ(r.status, 0) << joined(args) << "\n" << r.err;
    // Searching backwards from position 0 can match only there, so this asks whether the output
    // starts with the root line. The input "x" is one byte, hence 0..1. The match also shows that
    // `--color=always` puts no colour codes in front of it.
    EXPECT_EQ(r.out.rfind("ROOT@0..1\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// Accepted command lines reach their driver: those whose relations the driver checks first
// report them; the language server, given an empty input, reports that the client left without
// shutting it down.
TEST(CommandLine, AcceptedCommandsReachTheirDriver) {
  // Expected by both cases that give a line number. Their `--ipc-dir` does not exist, so a
  // language server running on the machine of the test is not found.
  const std::string kNoInverseSearchServer =
      "quorvel: no quorvel language server is listening for inverse search (is your editor "
      "running one, and does it support window/showDocument?)\n";
  // The driver's own message is the proof that the arguments were accepted: `+72` is read as a
  // width because the run gets as far as looking for `a.tex`. These cases need a working directory
  // without files of the names used.
  const struct {
    Args args;
    // 1 where the input ends early or a file is not there, 2 where the driver misses an argument
    // or finds no server.
    int status;
    // The whole of stderr. Drivers begin with "quorvel: ", where the usage errors above have
    // "error: ".
    std::string err;
  } cases[] = {
      {{"lsp"}, 1, "quorvel: language server error: the input ended before initialize\n"},
      {{"inverse-search", "-i", "a.tex", "-l", "7", "--ipc-dir", "/nonexistent/quorvel-ipc"},
       2,
       kNoInverseSearchServer},
      {{"inverse-search", "-i", "a.tex", "--line0", "4294967295", "--ipc-dir",
        "/nonexistent/quorvel-ipc"},
       2,
       kNoInverseSearchServer},
      {{"inverse-search", "-i", "a.tex"},
       2,
       "quorvel: pass --line (counting from 1, what most viewers emit) or --line0 (counting "
       "from 0)\n"},
      {{"format", "--no-config", "a.tex", "--line-width", "+72"},
       1,
       "quorvel: failed while scanning a.tex: path does not exist\n"},
      {{"lint", "--no-config", "--unsafe-fixes", "a.tex"},
       1,
       "quorvel: failed while scanning a.tex: path does not exist\n"},
      {{"debug", "format", "--no-config", "a.tex"},
       1,
       "quorvel: failed while scanning a.tex: path does not exist\n"},
      // Paths are any bytes.
      {{"--no-config", "parse", "caf\xE9.tex"},
       1,
       "quorvel: cannot read caf\xE9.tex: No such file or directory\n"},
      {{"debug", "format", "--no-config"},
       2,
       "quorvel: debug format requires at least one file or directory\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_quorvel(c.args, no_stdin());
    EXPECT_EQ(r.status, c.status) << joined(c.args);
    EXPECT_EQ(r.out, "") << joined(c.args);
    // Compared in full, so a stray warning or a usage line after the message fails the case.
    EXPECT_EQ(r.err, c.err) << joined(c.args);
  }
}

} // namespace
} // namespace quorvel::testing

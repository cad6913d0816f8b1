// `quorvel debug format`: the summary line, the failure lines, the Markdown report, the dump
// files and the exit statuses, on small trees of files.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Binary mode keeps every byte, so comparisons are exact. A file that cannot be opened gives an
// empty string and no error: a missing dump file shows up as a mismatch with the expected text.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Names only, without descending into subdirectories. The directory iterator has no fixed order,
// so the names are sorted, and expected lists have to be written in that order. A directory that
// does not exist makes the iterator throw, which fails the test.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Takes the arguments by value, so that putting the subcommand in front leaves the caller's list
// alone. The run uses the sandbox's options, which is why the tests pass relative paths and expect
// them unchanged in the messages.
RunResult debug_format(const Sandbox& tree, Args args) {
  args.insert(args.begin(), {"debug", "format"});
  return run_quorvel(args, tree.in());
}

// Already in formatted form: the dump test below expects the text after one formatting pass to
// equal it.
const std::string kClean = "\\section{Intro}\n\nSome text.\n";
// One `\end` without its `\begin`, which gives exactly one diagnostic. The count in the message
// below depends on that.
const std::string kParseError = "A stray \\end{x} here.\n";
// The same text is expected on the failure line, in the report and in the left dump file of a
// format error.
const std::string kParseErrorText =
    "input contains 1 parser diagnostic(s); formatter only supports parseable input";

TEST(DebugFormat, WithoutPathsNothingIsRead) {
  Sandbox tree;
  RunOptions options = tree.in();
  // Standard input carries text that would format without trouble, so falling back to it would
  // show as a different status and message.
  options.stdin_is_null = false;
  options.stdin_text = kClean;
  const RunResult r = run_quorvel({"debug", "format"}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvel: debug format requires at least one file or directory\n");
}

TEST(DebugFormat, PassingRunsPrintOneSummaryLine) {
  Sandbox tree;
  tree.write("a.tex", kClean);
  tree.write("refs.bib", "@misc{k, title = {T}}\n");
  tree.write("pkg.sty", "\\def\\a@b{x}\n");
  // A `.bib` file counts as checked under `all` and `losslessness` but as skipped under the two
  // trivia checks: `a.tex refs.bib` gives `files: 2` with `all`, and `files: 1, skipped: 1` with
  // `trivia`. The summary names skipped files only when there are some.
  const struct {
    Args args;
    std::string out;
  } cases[] = {
      {{"a.tex"}, "All checks passed (checks: all, files: 1)\n"},
      {{"--checks", "losslessness", "a.tex", "pkg.sty"},
       "All checks passed (checks: losslessness, files: 2)\n"},
      {{"--checks", "idempotency", "--line-width", "20", "--wrap", "sentence", "a.tex", "pkg.sty"},
       "All checks passed (checks: idempotency, files: 2)\n"},
      {{"a.tex", "refs.bib"}, "All checks passed (checks: all, files: 2)\n"},
      {{"--checks", "losslessness", "refs.bib"},
       "All checks passed (checks: losslessness, files: 1)\n"},
      {{"--checks", "trivia", "a.tex", "refs.bib"},
       "All checks passed (checks: trivia, files: 1, skipped: 1)\n"},
      {{"--checks", "trivia-strict", "pkg.sty", "refs.bib"},
       "All checks passed (checks: trivia-strict, files: 1, skipped: 1)\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = debug_format(tree, c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(DebugFormat, APassingReportSaysSoAndCountsSkippedFiles) {
  Sandbox tree;
  tree.write("a.tex", kClean);
  tree.write("refs.bib", "@misc{k, title = {T}}\n");
  // The directory is searched here, so the `.bib` file is found and then skipped, not left out of
  // the counts.
  const RunResult r = debug_format(tree, {"--checks", "trivia", "--report", "."});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The line about skipped files stands between the checked and failed counts. The reports in the
  // tests below, which skip nothing, go without it.
  EXPECT_EQ(r.out, "# Debug-format regression report\n\n"
                   "- Checks: `trivia`\n"
                   "- Files checked: 1\n"
                   "- Files skipped: 1 (`.bib` \u2014 the trivia oracle is LaTeX-CST-based)\n"
                   "- Failures: 0\n\n"
                   "All checks passed.\n");
}

TEST(DebugFormat, AFileThatDoesNotParseIsAFormatErrorWithoutIdempotencyArtifacts) {
  Sandbox tree;
  tree.write("bad.tex", kParseError);
  RunResult r = debug_format(tree, {"bad.tex", "--dump-dir", "out", "--dump-passes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Debug check failed (format-error) in bad.tex\n  " + kParseErrorText + "\n");
  // The exact list is what proves that no idempotency files exist: the formatter refused the
  // input, so there was no first pass to compare. Losslessness needs only the parser, so it
  // passes, and `--dump-passes` writes its two files beside the failure's.
  EXPECT_EQ(listing(tree.path("out")),
            (std::vector<std::string>{
                "bad.tex.format-error.left.txt", "bad.tex.format-error.right.txt",
                "bad.tex.losslessness.input.txt", "bad.tex.losslessness.parsed.txt"}));
  EXPECT_EQ(read(tree.path("out/bad.tex.format-error.left.txt")), kParseErrorText);
  // The tree gives back the source byte for byte although the parser reported an error in it.
  EXPECT_EQ(read(tree.path("out/bad.tex.losslessness.parsed.txt")), kParseError);

  // With `--report` the same failure moves from standard error to a numbered section on standard
  // output; the status stays 1.
  r = debug_format(tree, {"--report", "bad.tex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "# Debug-format regression report\n\n"
                   "- Checks: `all`\n"
                   "- Files checked: 1\n"
                   "- Failures: 1\n\n"
                   "## Failures\n\n"
                   "### 1. `bad.tex` (format-error)\n\n"
                   "- Error: " +
                       kParseErrorText + "\n\n");
}

// A bibliography goes through the BibTeX parser and formatter: its tree is lossless even where
// the grammar reports errors, and a file with errors is refused like a LaTeX one.
TEST(DebugFormat, BibliographiesGetTheBibTeXParserAndFormatter) {
  Sandbox tree;
  // The first entry never gets its closing brace, and a comment and a second entry follow, so the
  // parser has to recover and still keep all the text.
  const std::string broken = "@misc{k, title = {T}\n% note\n@book{b, year = 1999 }\n";
  tree.write("bad.bib", broken);
  // With losslessness alone the formatter's refusal plays no part, so a file with a parse error
  // passes. The next run, with the default checks, reaches the formatter and fails on the same
  // file.
  RunResult r = debug_format(tree, {"--checks", "losslessness", "bad.bib"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "All checks passed (checks: losslessness, files: 1)\n");

  r = debug_format(tree, {"bad.bib", "--dump-dir", "out", "--dump-passes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Debug check failed (format-error) in bad.bib\n  input contains 1 parser "
                   "diagnostic(s); formatter only supports parseable input\n");
  EXPECT_EQ(read(tree.path("out/bad.bib.losslessness.parsed.txt")), broken);
}

TEST(DebugFormat, DumpFilesOfPassingFilesOnlyWithDumpPasses) {
  Sandbox tree;
  tree.write("a/b.tex", kClean);
  // The dump directory is made with its missing parents even when there is nothing to write into
  // it.
  RunResult r = debug_format(tree, {"a/b.tex", "--dump-dir", "out/deep"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(tree.path("out/deep")));
  EXPECT_TRUE(listing(tree.path("out/deep")).empty());

  r = debug_format(tree, {"a/b.tex", "--dump-dir", "out/deep", "--dump-passes"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The slash of `a/b.tex` becomes an underscore in the dump names, so all files land flat in one
  // directory.
  EXPECT_EQ(
      listing(tree.path("out/deep")),
      (std::vector<std::string>{"a_b.tex.idempotency.input.txt", "a_b.tex.idempotency.once.txt",
                                "a_b.tex.idempotency.twice.txt", "a_b.tex.losslessness.input.txt",
                                "a_b.tex.losslessness.parsed.txt"}));
  EXPECT_EQ(read(tree.path("out/deep/a_b.tex.idempotency.once.txt")), kClean);
}

TEST(DebugFormat, PathsWithTheSameStemGetTheirOwnDumpFiles) {
  Sandbox tree;
  tree.write("a/b.tex", kClean);
  tree.write("a_b.tex", kParseError);
  // Both paths turn into the stem `a_b.tex`. The first one keeps it and the second gets
  // `a_b.tex-2`, with the number before the check's name. Without it the second file's dumps would
  // overwrite the first's.
  const RunResult r =
      debug_format(tree, {"a/b.tex", "a_b.tex", "--dump-dir", "out", "--dump-passes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read(tree.path("out/a_b.tex.losslessness.input.txt")), kClean);
  EXPECT_EQ(read(tree.path("out/a_b.tex-2.losslessness.input.txt")), kParseError);
  EXPECT_TRUE(fs::exists(tree.path("out/a_b.tex-2.format-error.left.txt")));
  // The failure belongs to the second file, so nothing may suggest that the first one failed.
  EXPECT_FALSE(fs::exists(tree.path("out/a_b.tex.format-error.left.txt")));
}

TEST(DebugFormat, ADumpDirectoryThatCannotBeMadeFailsTheRun) {
  Sandbox tree;
  tree.write("a.tex", kClean);
  // A regular file stands where the parent directory should be, so creating `taken/out` fails with
  // "Not a directory". The input itself passes its checks, which leaves the dump directory as the
  // only cause of status 1.
  tree.write("taken", "");
  for (const Args& extra : {Args{}, Args{"--report"}}) {
    Args args{"a.tex", "--dump-dir", "taken/out"};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = debug_format(tree, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvel: cannot write debug artifacts to taken/out: Not a directory\n");
    // A run whose artifacts could not be written must not claim success, in the summary or in the
    // report.
    EXPECT_EQ(r.out.find("All checks passed"), std::string::npos) << r.out;
  }
}

TEST(DebugFormat, AnUnreadableFileIsReportedInOrderAndFailsTheRun) {
  Sandbox tree;
  tree.write("a.tex", kClean);
  // Byte E9 opens a three-byte UTF-8 sequence, but a line feed follows. The three letters before
  // it are columns 1 to 3, hence column 4 in the message.
  tree.write("b.tex", "caf\xE9\n");
  tree.write("c.tex", kParseError);
  // Searching `.` puts `./` before the names in the messages. The run goes on after the unreadable
  // file, and its message comes before the failure of `./c.tex`, in path order.
  RunResult r = debug_format(tree, {"."});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "quorvel: cannot read ./b.tex: the text is not valid UTF-8 (first invalid byte at line 1, "
      "column 4)\n"
      "Debug check failed (format-error) in ./c.tex\n  " +
          kParseErrorText + "\n");

  // Alone it still fails, and the report counts it as a failure.
  r = debug_format(tree, {"--report", "a.tex", "b.tex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: cannot read b.tex: the text is not valid UTF-8 (first invalid byte at "
                   "line 1, column 4)\n");
  // Only `a.tex` counts as checked. The unreadable file is left out of that number but counted
  // under failures, so the two lines do not describe the same set of files. Its message goes to
  // standard error and into the report, unlike a format error.
  EXPECT_EQ(
      r.out,
      "# Debug-format regression report\n\n"
      "- Checks: `all`\n"
      "- Files checked: 1\n"
      "- Failures: 1\n\n"
      "## Failures\n\n"
      "### 1. `b.tex` (read-error)\n\n"
      "- Error: cannot read b.tex: the text is not valid UTF-8 (first invalid byte at line 1, "
      "column 4)\n\n");
}

TEST(DebugFormat, DiscoveryFailures) {
  Sandbox tree;
  tree.write("notes.txt", "x");
  tree.mkdir("empty");
  // Finding no files is an error for a plain directory, but with `--force-exclude` the run ends
  // with status 0 and without the usual summary line. A file named directly with another extension
  // has its own message.
  const struct {
    Args args;
    int status;
    std::string err;
  } cases[] = {
      {{"notes.txt"},
       1,
       "quorvel: input file notes.txt is not a .tex, .sty, .cls, .dtx, .ins, or .bib file\n"},
      {{"empty"},
       1,
       "quorvel: no .tex, .sty, .cls, .dtx, .ins, or .bib files found under the provided input "
       "paths\n"},
      {{"empty", "--force-exclude"}, 0, ""},
      {{"missing"}, 1, "quorvel: failed while scanning missing: path does not exist\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = debug_format(tree, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(DebugFormat, AStandardOutputThatCannotBeWrittenFailsTheRun) {
  Sandbox tree;
  tree.write("a.tex", kClean);
  for (const char* flags : {"", " --report"}) {
    // Opening `/dev/full` succeeds and writing to it fails, so the error can only be noticed when
    // the output is written or flushed. The binary's path is the shell's `$0`, and `exec` replaces
    // the shell, so the status and messages are the program's own.
    const RunResult r =
        run_program("sh",
                    {"-c", std::string("exec \"$0\" debug format a.tex") + flags + " > /dev/full",
                     QUORVEL_BINARY},
                    tree.in());
    EXPECT_EQ(r.status, 1) << flags;
    EXPECT_EQ(r.err, "quorvel: cannot write stdout: No space left on device\n") << flags;
  }
}

// The strict oracle on a document with an authored line break that the layout keeps (inside a
// conditional whose branch ends right before `\else`, which keeps its default layout; reflow
// joins the lines of a paragraph whatever their breaks): the
// report of the file, compared with `tests/fixtures/debug/kept_break.report.md` (rewritten
// with UPDATE_EXPECT=1 when the layout changes on purpose). Each side shows 40 lines and is
// cut with " [truncated]"; three lines of context come first.
TEST(DebugFormat, TheStrictReportShowsTheReportedFlip) {
  const fs::path fixtures = fs::path(QUORVEL_FIXTURES_DIR) / "debug";
  Sandbox tree;
  tree.write("kept_break.tex", read(fixtures / "kept_break.tex"));
  // The directory exists before the run, which has to accept it.
  tree.mkdir("dump");
  // Without `--dump-passes`, only the failing check leaves files.
  const RunResult r = debug_format(
      tree, {"--checks", "trivia-strict", "--report", "--dump-dir", "dump", "kept_break.tex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const fs::path expected = fixtures / "kept_break.report.md";
  // Only the value `1` rewrites the fixture. The temporary stream closes at the end of its
  // statement, so the comparison below reads the new text and passes in such a run; the change
  // then has to be judged from the fixture's diff.
  if (const char* update = std::getenv("UPDATE_EXPECT"); update && std::string(update) == "1") {
    std::ofstream(expected, std::ios::binary) << r.out;
  }
  EXPECT_EQ(r.out, read(expected));
  // The perturbed input is named after `trivia` even under the strict check, while the two sides
  // carry `trivia-strict`.
  EXPECT_EQ(listing(tree.path("dump")),
            (std::vector<std::string>{"kept_break.tex.trivia-strict.left.txt",
                                      "kept_break.tex.trivia-strict.right.txt",
                                      "kept_break.tex.trivia.perturbed-input.txt"}));
  const std::string perturbed = read(tree.path("dump/kept_break.tex.trivia.perturbed-input.txt"));
  EXPECT_NE(perturbed.find("\\ifx\\a\\b break"), std::string::npos);
}

} // namespace
} // namespace quorvel::testing

// The three roads of `format`: standard input to standard output, files rewritten in place, and
// the `--check` report. The texts are simple enough that only the default block layout shows:
// blank lines collapsed, indentation and trailing blanks dropped, one final line break, line
// endings rewritten.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <chrono>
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

// Binary mode keeps each `\r` as it is on disk, and the line-ending tests compare those bytes. A
// file that cannot be opened reads as an empty string, so it fails a comparison with expected text
// rather than stopping the test.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Gives a run its input text on top of the sandbox's own options. Both standard-input fields are
// set together: the null flag is cleared and the text is filled in.
RunOptions with_stdin(const Sandbox& tree, std::string text) {
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  options.stdin_text = std::move(text);
  return options;
}

// The part that the parse failures have in common; the words before it differ by road. Standard
// input has `quorvel: ` alone, write-back adds `cannot format PATH: ` and `--check` adds `failed
// to format PATH: `. The count of 1 is part of the text, so an input used with it must have
// exactly one diagnostic.
const std::string kParseError =
    "input contains 1 parser diagnostic(s); formatter only supports parseable input";

TEST(FormatCommand, StandardInputGoesToStandardOutput) {
  const struct {
    Args args;
    std::string input;
    int status;
    std::string out;
    // Positions in the messages count from one: in `@misc{k, a = }` the closing brace, where a
    // value should stand, is column 14, and in `a {b` the open brace is column 3. A failing input
    // gives an empty `out`, so no half-formatted text reaches standard output.
    std::string err;
  } cases[] = {
      {{"format"}, "Some text.  \n\n\n", 0, "Some text.\n", ""},
      {{"format", "-"}, "Already formatted.\n", 0, "Already formatted.\n", ""},
      {{"format", "-"}, " \n\n", 0, "", ""},
      {{"format", "--line-ending", "crlf"}, "a\n\nb\n", 0, "a\r\n\r\nb\r\n", ""},
      {{"format", "--line-ending", "lf"}, "a\r\n\r\nb  \r\n", 0, "a\n\nb\n", ""},
      {{"format"}, "a\r\n\r\nb\n", 0, "a\r\n\r\nb\r\n", ""},
      // Laid out: leading spaces and indentation dropped, blank lines collapsed to one, the
      // spaces between two elements on a line kept (reflow) or shrunk (preserve).
      {{"format"},
       "  \\section{A}\n\n\n\n    Some   text\n\t\tand more.\n",
       0,
       "\\section{A}\n\nSome text and more.\n",
       ""},
      {{"format", "--wrap", "preserve"},
       "Some   text\n   and more.\n",
       0,
       "Some text\nand more.\n",
       ""},
      // The name only chooses the kind; no such file is read.
      {{"format", "--stdin-filepath", "notes.txt"}, "x\n\n", 0, "x\n", ""},
      {{"format", "--stdin-filepath", "dir/pkg.sty"}, "\\def\\a@b{}", 0, "\\def\\a@b{}\n", ""},
      {{"format", "--stdin-filepath", "refs.BIB"}, "@Misc{k,}\n", 0, "@misc{k}\n", ""},
      {{"format", "--stdin-filepath", "refs.bib"},
       "@misc{k, a = }",
       1,
       "",
       "quorvel: " + kParseError + "\nquorvel: <stdin>:1:14: expected a value\n"},
      {{"format"},
       "a {b\n",
       1,
       "",
       "quorvel: " + kParseError + "\nquorvel: <stdin>:1:3: unclosed `{`\n"},
      {{"format"},
       "caf\xE9\n",
       1,
       "",
       "quorvel: cannot read stdin: the text is not valid UTF-8 (first invalid byte at line 1, "
       "column 4)\n"},
  };
  Sandbox tree;
  for (const auto& c : cases) {
    // The sandbox can be shared by the whole table because these runs take their text from
    // standard input and write no file in it.
    const RunResult r = run_quorvel(c.args, with_stdin(tree, c.input));
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
}

TEST(FormatCommand, FilesAreRewrittenInPlaceKeepingTheirPermissions) {
  Sandbox tree;
  // Mixed endings: the first and last lines end in CRLF, the two between in LF. With
  // `--line-ending lf` the file must come out as LF throughout. `--wrap preserve` keeps the four
  // short lines apart; a `.tex` file would otherwise be reflowed into one.
  tree.write("docs/a.tex", "one\r\n2\n3\nten\r\n");
  tree.write("docs/b.tex", "x\ny");
  tree.write("docs/c.tex", "fine\n");
  // Its trailing blanks and extra blank line would go if it were formatted, so unchanged content
  // shows that the directory scan passed it over. It is also one of the four entries counted at
  // the end.
  tree.write("docs/notes.txt", "not a source  \n\n");
  // Two different modes, so that neither a fixed mode nor the default for new files could satisfy
  // both checks below.
  fs::permissions(tree.path("docs/a.tex"), fs::perms(0640));
  fs::permissions(tree.path("docs/b.tex"), fs::perms(0755));
  // A day back is far more than the resolution of a file system's time stamps, so even a rewrite
  // with the same bytes would show as a changed time.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(tree.path("docs/c.tex"), old_time);

  const RunResult r =
      run_quorvel({"format", "--wrap", "preserve", "--line-ending", "lf", "docs"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read(tree.path("docs/a.tex")), "one\n2\n3\nten\n");
  EXPECT_EQ(read(tree.path("docs/b.tex")), "x\ny\n");
  EXPECT_EQ(read(tree.path("docs/c.tex")), "fine\n");
  EXPECT_EQ(read(tree.path("docs/notes.txt")), "not a source  \n\n");
  EXPECT_EQ(fs::status(tree.path("docs/a.tex")).permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(tree.path("docs/b.tex")).permissions(), fs::perms(0755));
  // An unchanged file is not written.
  EXPECT_EQ(fs::last_write_time(tree.path("docs/c.tex")), old_time);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.path("docs")), fs::directory_iterator()), 4);
}

// Failing files are reported in file order while the others are still rewritten; a file that
// cannot be written keeps its content.
TEST(FormatCommand, WriteBackReportsEachFailingFile) {
  Sandbox tree;
  tree.write("docs/bad.tex", "a {b\n");
  // These bytes are not UTF-8, so the file fails while being read, before parsing. Its message
  // therefore says `cannot read` and has no diagnostic line after it.
  tree.write("docs/binary.tex", "\xFF\xFE");
  tree.write("docs/good.tex", "ok  \n\n");
  tree.write("docs/refs.bib", "@misc{k, a = }  \n");
  tree.write("docs/good.bib", "@misc{k,}  \n");
  // Numbering from 10 to 29 gives each name two digits, so the order of the names is the order of
  // the loop. With twenty failures in a row, messages given in some other order than that of the
  // files would not match.
  for (int i = 0; i < 20; ++i)
    tree.write("docs/more/e" + std::to_string(10 + i) + ".tex", "\\end{x}\n");

  const RunResult r = run_quorvel({"format", "docs"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // Built in path order: `bad.tex`, `binary.tex`, the files under `more/`, then `refs.bib`. The
  // two good files add nothing, and a parse failure takes two lines, the summary and then the
  // diagnostic with its position.
  std::string expected = "quorvel: cannot format docs/bad.tex: " + kParseError + "\n" +
                         "quorvel: docs/bad.tex:1:3: unclosed `{`\n" +
                         "quorvel: cannot read docs/binary.tex: the text is not valid UTF-8 (first "
                         "invalid byte at line 1, column 1)\n";
  for (int i = 0; i < 20; ++i) {
    const std::string name = "docs/more/e" + std::to_string(10 + i) + ".tex";
    expected += "quorvel: cannot format " + name + ": " + kParseError + "\n" + "quorvel: " + name +
                ":1:1: `\\end` without matching `\\begin`\n";
  }
  expected += "quorvel: cannot format docs/refs.bib: " + kParseError + "\n" +
              "quorvel: docs/refs.bib:1:14: expected a value\n";
  EXPECT_EQ(r.err, expected);
  // The exit status is 1 for the run as a whole, yet the good files on either side of the failures
  // have been rewritten.
  EXPECT_EQ(read(tree.path("docs/good.tex")), "ok\n");
  EXPECT_EQ(read(tree.path("docs/bad.tex")), "a {b\n");
  EXPECT_EQ(read(tree.path("docs/refs.bib")), "@misc{k, a = }  \n");
  EXPECT_EQ(read(tree.path("docs/good.bib")), "@misc{k}\n");
}

TEST(FormatCommand, OneFileUnderSeveralSpellingsIsFormattedOnce) {
  Sandbox tree;
  tree.write("docs/a.tex", "text  \n\n");
  // The link's target is relative to the directory that holds the link, hence `a.tex` and not
  // `docs/a.tex`.
  tree.symlink("a.tex", "docs/link.tex");
  // Five ways to the same file: plain, with `./`, through `..`, through the link, and by scanning
  // its directory. Afterwards the link must still be a link, which it would not be if the
  // formatted text had been put in its place as a regular file.
  const RunResult r = run_quorvel(
      {"format", "docs/a.tex", "./docs/a.tex", "docs/../docs/a.tex", "docs/link.tex", "docs"},
      tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read(tree.path("docs/a.tex")), "text\n");
  EXPECT_TRUE(fs::is_symlink(tree.path("docs/link.tex")));
}

// Packages and the like get the `preserve` wrap mode when none is configured, documents
// `reflow`. A preserved paragraph keeps its lines and shrinks the spaces inside them; a reflowed
// one is filled to the line width (a comment line is never reflowed).
TEST(FormatCommand, PackagesArePreservedWithoutAWrapMode) {
  Sandbox tree;
  const std::string source =
      "\\ProvidesPackage{pkg}\n"
      "% A comment line that is much longer than eighty characters, which a reflow would not "
      "keep.\n"
      "Short   lines\nstay\nas\nthey\nare.\n";
  // Both expected texts start as copies of the source, so the `\ProvidesPackage` line and the long
  // comment are expected unchanged in either mode.
  std::string preserved = source;
  // 13 is the length of `Short   lines` with its three spaces (5 + 3 + 5); only the run of spaces
  // shrinks, and the line breaks after it stay.
  preserved.replace(preserved.find("Short   lines"), 13, "Short lines");
  std::string reflowed = source;
  // Replacing up to `npos` swaps all five short lines for one. Joined they make 29 characters,
  // well within the line width.
  reflowed.replace(reflowed.find("Short   lines"), std::string::npos,
                   "Short lines stay as they are.\n");
  for (const char* name : {"pkg.sty", "pkg.cls", "pkg.ins", "doc.tex", "wide.sty"})
    tree.write(name, source);

  // `wide.sty` is left out here. It must still hold the source text for the second run, since
  // formatting it now would already shrink its spaces.
  RunResult r = run_quorvel({"format", "pkg.sty", "pkg.cls", "pkg.ins", "doc.tex"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* name : {"pkg.sty", "pkg.cls", "pkg.ins"})
    EXPECT_EQ(read(tree.path(name)), preserved) << name;
  EXPECT_EQ(read(tree.path("doc.tex")), reflowed);

  // A wrap mode on the command line wins over the file kind's.
  r = run_quorvel({"format", "--wrap", "reflow", "wide.sty"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read(tree.path("wide.sty")), reflowed);
}

TEST(FormatCommand, DiscoveryMessages) {
  Sandbox tree;
  tree.write("only/notes.txt", "x\n");
  tree.write("notes.txt", "x\n");
  tree.write("docs/a.tex", "x  \n");
  // The message for a scan that finds nothing depends on the mode: write-back lists six
  // extensions, `--check` four, without `.dtx` and `.ins`. A file named directly with another
  // extension gets the list of six in both modes.
  const std::string no_files_six = "quorvel: no .tex, .sty, .cls, .dtx, .ins, or .bib files found "
                                   "under the provided input paths\n";
  const std::string no_files_four =
      "quorvel: no .tex, .sty, .cls, or .bib files found under the provided input paths\n";
  // With `--force-exclude`, an empty set of files is a success with no message, where the same
  // directory without it gives status 1.
  const struct {
    Args args;
    int status;
    std::string err;
  } cases[] = {
      {{"format", "only"}, 1, no_files_six},
      {{"format", "--check", "only"}, 1, no_files_four},
      {{"format", "--force-exclude", "only"}, 0, ""},
      {{"format", "--check", "--force-exclude", "only"}, 0, ""},
      {{"format", "--force-exclude", "--exclude", "docs/", "docs/a.tex"}, 0, ""},
      {{"format", "notes.txt"},
       1,
       "quorvel: input file notes.txt is not a .tex, .sty, .cls, .dtx, .ins, or .bib file\n"},
      {{"format", "--check", "notes.txt"},
       1,
       "quorvel: input file notes.txt is not a .tex, .sty, .cls, .dtx, .ins, or .bib file\n"},
      {{"format", "missing.tex"},
       1,
       "quorvel: failed while scanning missing.tex: path does not exist\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_quorvel(c.args, tree.in());
    // The last argument is the path in each case, so it serves as the label of a failure.
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.out, "") << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.args.back();
  }
  // This file was named outright in the run that excludes `docs/`. Its trailing blanks are still
  // there because `--force-exclude` applies the exclusion to named files too.
  EXPECT_EQ(read(tree.path("docs/a.tex")), "x  \n");
}

// Three files, two of which would change: the first in two hunks (its first and last lines,
// eight lines apart), the second only in its last line, which has no line break. Lines are
// preserved, so that only line endings and the final line break change.
class CheckReport : public ::testing::Test {
protected:
  // Runs before each test of the fixture. Every test has a fixture object of its own and so a
  // fresh sandbox, which lets one test add failing files without changing the counts in another.
  void SetUp() override {
    tree.write("docs/a.tex", kA);
    tree.write("docs/b.tex", "x\ny");
    tree.write("docs/c.tex", "fine\n");
  }
  // `--check` must not write. The two files that would change are compared byte for byte with what
  // `SetUp` wrote, line endings and missing final line break included.
  void expect_untouched() const {
    EXPECT_EQ(read(tree.path("docs/a.tex")), kA);
    EXPECT_EQ(read(tree.path("docs/b.tex")), "x\ny");
  }

  // Ten lines, of which the first and last end in CRLF. With `--line-ending lf` those two alone
  // change.
  static constexpr const char* kA = "one\r\n2\n3\n4\n5\n6\n7\n8\n9\nten\r\n";
  Sandbox tree;
};

TEST_F(CheckReport, ListsTheHunksOfEachChangedFile) {
  const std::string expected = "Diff in docs/a.tex:1:\n"
                               "-one\r\n"
                               "+one\n"
                               " 2\n"
                               " 3\n"
                               " 4\n"
                               "---\n"
                               "Diff in docs/a.tex:7:\n"
                               " 7\n"
                               " 8\n"
                               " 9\n"
                               "-ten\r\n"
                               "+ten\n"
                               "\n"
                               "Diff in docs/b.tex:1:\n"
                               " x\n"
                               "-y\n"
                               "\\ No newline at end of file\n"
                               "+y\n"
                               "2 of 3 file(s) would be reformatted\n";
  // The second spelling puts a global option before the command, joins values with `=` and names
  // the files in reverse. The report must be the same, so its order comes from the paths and not
  // from the command line. `--color auto` gives no colour here, as the output is captured.
  for (const Args& args :
       {Args{"format", "--check", "--wrap", "preserve", "--line-ending", "lf", "docs"},
        Args{"--color", "auto", "format", "--check", "--wrap=preserve", "--line-ending=lf",
             "docs/c.tex", "docs/b.tex", "docs/a.tex"}}) {
    const RunResult r = run_quorvel(args, tree.in());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
  }
  expect_untouched();
}

TEST_F(CheckReport, ColoursDeletionsRedAndInsertionsGreen) {
  RunOptions options = tree.in();
  options.env["NO_COLOR"] = "1"; // `always` wins over the environment
  const RunResult r = run_quorvel({"format", "--check", "--wrap", "preserve", "--line-ending", "lf",
                                   "--color", "always", "docs"},
                                  options);
  EXPECT_EQ(r.status, 1);
  // The colour is reset before the line feed, while a carriage return of the old text stays inside
  // the coloured part. Headers, context lines and the marker for a missing final line break are
  // not coloured.
  EXPECT_EQ(r.out, "Diff in docs/a.tex:1:\n"
                   "\x1b[31m-one\r\x1b[0m\n"
                   "\x1b[32m+one\x1b[0m\n"
                   " 2\n"
                   " 3\n"
                   " 4\n"
                   "---\n"
                   "Diff in docs/a.tex:7:\n"
                   " 7\n"
                   " 8\n"
                   " 9\n"
                   "\x1b[31m-ten\r\x1b[0m\n"
                   "\x1b[32m+ten\x1b[0m\n"
                   "\n"
                   "Diff in docs/b.tex:1:\n"
                   " x\n"
                   "\x1b[31m-y\x1b[0m\n"
                   "\\ No newline at end of file\n"
                   "\x1b[32m+y\x1b[0m\n"
                   "2 of 3 file(s) would be reformatted\n");
  expect_untouched();
}

TEST_F(CheckReport, QuietNamesTheFilesOnly) {
  const RunResult r = run_quorvel(
      {"format", "--check", "-q", "--wrap", "preserve", "--line-ending", "lf", "docs"}, tree.in());
  EXPECT_EQ(r.status, 1);
  // `a.tex` has two hunks but is named once. The count and the status of 1 are as in the full
  // report.
  EXPECT_EQ(r.out, "would reformat docs/a.tex\n"
                   "would reformat docs/b.tex\n"
                   "2 of 3 file(s) would be reformatted\n");
  EXPECT_EQ(r.err, "");
  expect_untouched();
}

TEST_F(CheckReport, NothingAtAllWhenNoFileWouldChange) {
  // `c.tex` is already formatted, so not even a count such as `0 of 1` is printed.
  const RunResult r = run_quorvel({"format", "--check", "docs/c.tex"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

// The first failing file in file order is the whole answer: no report for the others.
TEST_F(CheckReport, AFailingFileStopsTheReport) {
  // `a.tex` comes before this file and would change, yet standard output must stay empty. A diff
  // therefore cannot be printed before the other files are known to format.
  tree.write("docs/bad.tex", "a {b\n");
  RunResult r = run_quorvel({"format", "--check", "--line-ending", "lf", "docs"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvel: failed to format docs/bad.tex: " + kParseError +
                       "\nquorvel: docs/bad.tex:1:3: unclosed `{`\n");

  // Sorts before `bad.tex`, which is still broken, so the answer is now this read failure and
  // `bad.tex` is not mentioned.
  tree.write("docs/a0.tex", "\xFF");
  r = run_quorvel({"format", "--check", "docs"}, tree.in());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvel: failed to read docs/a0.tex: the text is not valid UTF-8 (first "
                   "invalid byte at line 1, column 1)\n");

  tree.write("docs/refs.bib", "@misc{k, a = }\n");
  // Named alone, because in a run over `docs` the failures of the earlier files would be reported
  // in its place.
  r = run_quorvel({"format", "--check", "docs/refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: failed to format docs/refs.bib: " + kParseError +
                       "\nquorvel: docs/refs.bib:1:14: expected a value\n");
  expect_untouched();
}

} // namespace
} // namespace quorvel::testing

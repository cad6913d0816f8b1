// `quorvel lint --fix`: files rewritten safely with their fixes, then the report of what
// remains.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// These tests run the binary with `lint --fix` on a fresh sandbox tree and compare exit status,
// exact standard error and the bytes left on disk. The two constants are the input and expected
// output that most of them share: two retired directives around a plain line, so a full fix counts
// 2. Standard error is matched whole, so a missing line proves as much as a present one: fix
// counts and failures come first, then the remaining findings, if a report is made at all.
const std::string kTwoRetired = "% quorvel-ignore ellipsis\na\n% quorvel-ignore-file x\n";
const std::string kTwoFixed = "% quorvel-lint skip ellipsis\na\n% quorvel-lint skip-file x\n";

TEST(LintFix, RewritesFilesAndReportsWhatRemains) {
  Sandbox tree;
  tree.write("two.tex", kTwoRetired);
  tree.write("one.tex", "% quorvel-ignore-file\n% quorvel-lint on\n");
  tree.write("clean.tex", "clean\n");
  tree.write("refs.bib", "@misc{a, title = {T}, year = 2001}\n");
  ::chmod(tree.path("two.tex").c_str(), 0640);

  RunResult r = run_quorvel({"lint", "--fix", "--output", "concise", "."}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "./one.tex: 1 fix applied\n"
                   "./two.tex: 2 fixes applied\n"
                   "./one.tex:2:1: warning [inert-suppression] `on` has no matching `off`, so "
                   "this directive closes no region\n");
  EXPECT_EQ(read_file(tree.path("two.tex")), kTwoFixed);
  EXPECT_EQ(read_file(tree.path("one.tex")), "% quorvel-lint skip-file\n% quorvel-lint on\n");
  EXPECT_EQ(read_file(tree.path("clean.tex")), "clean\n");
  struct stat info {};
  ASSERT_EQ(::stat(tree.path("two.tex").c_str(), &info), 0);
  // The mask drops the file type bits of `st_mode`. Mode 0640 was set before the run, so a rewrite
  // that left the file with default permissions would show here.
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // A second run has nothing left to fix.
  r = run_quorvel({"lint", "--fix", "--output", "concise", "two.tex"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(LintFix, FixesFollowTheRuleSelection) {
  Sandbox tree;
  tree.write("a.tex", kTwoRetired);
  // Ignoring the rule removes its findings along with its fixes, hence status 0 although both
  // retired lines are still there.
  RunResult r = run_quorvel({"lint", "--fix", "--ignore", "deprecated-suppression-syntax", "a.tex"},
                            tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(tree.path("a.tex")), kTwoRetired);
}

TEST(LintFix, WithoutFixNothingIsWritten) {
  Sandbox tree;
  tree.write("a.tex", kTwoRetired);
  // `--unsafe-fixes` without `--fix` writes nothing, and the findings still give status 1.
  const RunResult r = run_quorvel({"lint", "--unsafe-fixes", "a.tex"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(tree.path("a.tex")), kTwoRetired);
}

TEST(LintFix, AFileReachedTwiceIsFixedOnce) {
  Sandbox tree;
  tree.write("docs/a.tex", kTwoRetired);
  tree.symlink("docs/a.tex", "link.tex");
  // Three spellings of one file must give one line with 2 fixes, under a single name.
  const RunResult r =
      run_quorvel({"lint", "--fix", "docs/a.tex", "./docs/a.tex", "link.tex"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "./docs/a.tex: 2 fixes applied\n");
  EXPECT_EQ(read_file(tree.path("docs/a.tex")), kTwoFixed);
  // The fix reaches the target, and the link must not be replaced by a regular file.
  EXPECT_TRUE(fs::is_symlink(tree.path("link.tex")));
}

TEST(LintFix, AFileThatCannotBeWrittenStopsTheReport) {
  // Permission bits do not stop root, so the expected failure would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Sandbox tree;
  tree.write("ro/a.tex", kTwoRetired);
  tree.write("b.tex", kTwoRetired);
  ::chmod(tree.path("ro").c_str(), 0555);
  // The directory lacks write permission, not the file: replacing an entry in it fails.
  const RunResult r = run_quorvel({"lint", "--fix", "."}, tree.in());
  ::chmod(tree.path("ro").c_str(), 0755);
  EXPECT_EQ(r.status, 1);
  // One failure does not keep `b.tex` from being fixed, but the findings left in `ro/a.tex` are
  // not listed.
  EXPECT_EQ(r.err, "./b.tex: 2 fixes applied\n"
                   "quorvel: cannot fix ./ro/a.tex: Permission denied\n");
  EXPECT_EQ(read_file(tree.path("ro/a.tex")), kTwoRetired);
}

TEST(LintFix, AFileThatCannotBeReadStopsTheReport) {
  Sandbox tree;
  // Byte 0xE9 opens a multi-byte UTF-8 sequence that the newline cannot continue; after `c`, `a`,
  // `f` it is column 4.
  tree.write("a.tex", "caf\xE9\n");
  // The unmatched `on` would be a finding after the fix, so its absence below shows that no report
  // ran.
  tree.write("b.tex", kTwoRetired + "% quorvel-lint on\n");
  const RunResult r = run_quorvel({"lint", "--fix", "."}, tree.in());
  EXPECT_EQ(r.status, 1);
  // The cross-file phase, which reads every LaTeX file, fails on it too; no report follows, not
  // even for the file that was fixed.
  EXPECT_EQ(r.err, "quorvel: cannot fix ./a.tex: the text is not valid UTF-8 (first invalid byte "
                   "at line 1, column 4)\n"
                   "./b.tex: 2 fixes applied\n"
                   "quorvel: cannot apply cross-file fixes: the text is not valid UTF-8 (first "
                   "invalid byte at line 1, column 4)\n");
  EXPECT_EQ(read_file(tree.path("b.tex")), kTwoFixed + "% quorvel-lint on\n");
}

TEST(LintFix, NoInputs) {
  Sandbox tree;
  tree.mkdir("empty");
  RunResult r = run_quorvel({"lint", "--fix", "empty"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: no .tex or .bib files found under the provided input paths\n");
  tree.write("a.tex", kTwoRetired);
  // Finding no files is an error, but excluding the one named file is a success that leaves it
  // untouched.
  r = run_quorvel({"lint", "--fix", "--exclude", "a.tex", "--force-exclude", "a.tex"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(tree.path("a.tex")), kTwoRetired);
}

} // namespace
} // namespace quorvel::testing

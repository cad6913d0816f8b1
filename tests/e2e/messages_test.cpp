// Messages that say what happened: the real cause of an input that cannot be used, bounded
// reads of configuration files, where a refused text goes wrong, escaped control characters in
// paths, the `--check` report of a text without a final line break, failed writes to standard
// output, and values on the command line.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Each path runs through plain `format` and `format --check`, and both must give the same line and
// status 1: an input is refused during the scan, before the two modes differ.
TEST(Messages, InputsThatAreNotFilesNameTheRealCause) {
  Sandbox tree;
  // Nothing ever writes to this pipe, so a program that opened it for reading in the usual way
  // would hang instead of reporting its kind.
  ASSERT_EQ(::mkfifo(tree.path("pipe.tex").c_str(), 0644), 0);
  // The link names itself, so following it fails with ELOOP, whose system text is the message
  // expected below.
  tree.symlink("loop.tex", "loop.tex");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"pipe.tex", "not a regular file or directory"},
      {"/dev/stdin", "not a regular file or directory"},
      {"loop.tex", "Too many levels of symbolic links"},
      {"missing.tex", "path does not exist"},
  };
  for (const auto& c : cases) {
    for (const Args& args : {Args{"format", c.path}, Args{"format", "--check", c.path}}) {
      const RunResult r = run_quorvel(args, tree.in());
      EXPECT_EQ(r.status, 1) << c.path;
      EXPECT_EQ(r.err, "quorvel: failed while scanning " + c.path + ": " + c.message + "\n");
    }
  }
}

// Root passes directory permissions, so the binary runs as another user through setpriv. Changing
// user needs root in turn, hence the skips.
TEST(Messages, AnUnreachablePathIsAPermissionError) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv";
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  Sandbox tree;
  // The other user must be able to walk through the sandbox's root; otherwise the denial could
  // come from there and not from `closed`.
  fs::permissions(tree.root(), fs::perms(0755));
  tree.write("closed/a.tex", "x\n");
  // Closed only after the file is in it. With 0700 the owner alone may search the directory, so
  // even looking up `closed/a.tex` fails for the other user.
  fs::permissions(tree.path("closed"), fs::perms(0700));
  // The ids are passed as numbers, and `--clear-groups` drops the supplementary groups, which a
  // change of uid and gid alone would leave in place.
  const RunResult r = run_program("/usr/bin/setpriv",
                                  {"--reuid=" + std::to_string(nobody->pw_uid),
                                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                   QUORVEL_BINARY, "format", "closed/a.tex"},
                                  tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: failed while scanning closed/a.tex: Permission denied\n");
}

TEST(Messages, ConfigurationFilesMustBeSmallRegularFiles) {
  Sandbox tree;
  tree.write("a.tex", "x\n");
  ASSERT_EQ(::mkfifo(tree.path("fifo.toml").c_str(), 0644), 0);
  // 5 << 20 is 5,242,880 bytes, above the limit of 4096 KiB (4,194,304). A run of `#` is one TOML
  // comment, so the size is the only ground for refusal.
  tree.write("huge.toml", std::string(5 << 20, '#'));
  const struct {
    std::string config;
    std::string message;
  } cases[] = {
      {"/dev/zero", "failed to read /dev/zero: not a regular file"},
      {"fifo.toml", "failed to read fifo.toml: not a regular file"},
      {"huge.toml", "failed to read huge.toml: the file is larger than 4096 KiB, more than a "
                    "configuration may hold"},
  };
  // The same file is named first by `--config`, then by the environment variable, and the message
  // must not depend on which. A bad configuration exits with 2, a bad input with 1.
  for (const auto& c : cases) {
    const RunResult r = run_quorvel({"--config", c.config, "format", "a.tex"}, tree.in());
    EXPECT_EQ(r.status, 2) << c.config;
    EXPECT_EQ(r.err, "quorvel: " + c.message + "\n");
    RunOptions with_variable = tree.in();
    // Emptied so that no entry in the list of variables to unset can conflict with the one set
    // next.
    with_variable.unset_env.clear();
    with_variable.env["QUORVEL_CONFIG"] = c.config;
    const RunResult v = run_quorvel({"format", "a.tex"}, with_variable);
    EXPECT_EQ(v.status, 2) << c.config;
    EXPECT_EQ(v.err, "quorvel: " + c.message + "\n");
  }
}

TEST(Messages, RefusedTextsSayWhere) {
  Sandbox tree;
  tree.write("bad.tex", "Text.\n\n\\textbf{a {b}\n");
  tree.write("latin1.tex", "ok\nCaf\xE9 au lait\n");
  const std::string refusal =
      "input contains 1 parser diagnostic(s); formatter only supports parseable input";
  const struct {
    Args args;
    std::string stdin_text;
    std::string err;
  } cases[] = {
      {{"format", "bad.tex"},
       "",
       "quorvel: cannot format bad.tex: " + refusal + "\nquorvel: bad.tex:3:8: unclosed `{`\n"},
      {{"format", "--check", "bad.tex"},
       "",
       "quorvel: failed to format bad.tex: " + refusal + "\nquorvel: bad.tex:3:8: unclosed `{`\n"},
      {{"format", "-"}, "a {b\n", "quorvel: " + refusal + "\nquorvel: <stdin>:1:3: unclosed `{`\n"},
      {{"format", "latin1.tex"},
       "",
       "quorvel: cannot read latin1.tex: the text is not valid UTF-8 (first invalid byte at line "
       "2, column 4)\n"},
      {{"parse", "latin1.tex"},
       "",
       "quorvel: cannot read latin1.tex: the text is not valid UTF-8 (first invalid byte at line "
       "2, column 4)\n"},
  };
  for (const auto& c : cases) {
    RunOptions options = tree.in();
    // An empty text means that the case reads a file, and standard input stays as the sandbox's
    // options set it.
    if (!c.stdin_text.empty()) {
      options.stdin_is_null = false;
      options.stdin_text = c.stdin_text;
    }
    const RunResult r = run_quorvel(c.args, options);
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Messages, ControlCharactersInPathsAreEscaped) {
  Sandbox tree;
  // Written raw, the line break would split the message in two and the escape sequence would
  // change the terminal's colour.
  const std::string name = "new\nline\x1B[31m.tex";
  tree.write(name, "a {b\n");
  RunResult r = run_quorvel({"format", name}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
  // Only a part is searched for, because the refusal and its position follow the name.
  EXPECT_NE(r.err.find("cannot format new\\nline\\x1B[31m.tex: "), std::string::npos) << r.err;
  r = run_quorvel({"format", "missing\t\x7F.tex"}, tree.in());
  EXPECT_EQ(r.err, "quorvel: failed while scanning missing\\t\\x7F.tex: path does not exist\n");
}

TEST(Messages, CheckMarksAMissingFinalLineBreak) {
  Sandbox tree;
  tree.write("a.tex", "Hello world");
  const RunResult r = run_quorvel({"format", "--check", "a.tex"}, tree.in());
  EXPECT_EQ(r.status, 1);
  // The marker stands under the removed line alone: the two lines have the same text, and only the
  // formatted one ends with a line break.
  EXPECT_EQ(r.out, "Diff in a.tex:1:\n"
                   "-Hello world\n"
                   "\\ No newline at end of file\n"
                   "+Hello world\n"
                   "1 of 1 file(s) would be reformatted\n");
}

TEST(Messages, AFailedWriteToStandardOutputFails) {
  Sandbox tree;
  tree.write("a.tex", "Hello world");
  tree.mkdir("empty");
  // The path goes into shell lines unquoted, and one case changes directory first, so it must be
  // absolute and free of characters special to the shell.
  const std::string q = QUORVEL_BINARY;
  const std::string cases[] = {
      q + " --help",
      q + " --version",
      q + " format --help",
      q + " format --check a.tex",
      q + " format --check --quiet a.tex",
      q + " format - < a.tex",
      q + " parse a.tex",
      "cd empty && " + q + " init",
  };
  for (const std::string& line : cases) {
    // Every write to `/dev/full` fails with ENOSPC. In the `cd` case the redirection applies to
    // the command after `&&`, whose status the shell returns.
    const RunResult r = run_program("/bin/sh", {"-c", line + " > /dev/full"}, tree.in());
    EXPECT_EQ(r.status, 1) << line;
    // The message matters as much as the status: `--check` on this file exits with 1 even when its
    // output can be written.
    EXPECT_EQ(r.err, "quorvel: cannot write stdout: No space left on device\n") << line;
  }
}

TEST(Messages, EmptyAndOutOfRangeValuesAreUsageErrors) {
  Sandbox tree;
  tree.write("a.tex", "x\n");
  tree.mkdir("src");
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{"format", "--exclude=", "src"},
       "invalid value '' for '--exclude <PATTERN>': a value may not be empty"},
      {{"format", "--stdin-filepath=", "-"},
       "invalid value '' for '--stdin-filepath <PATH>': a value may not be empty"},
      {{"format", "--line-width=", "a.tex"},
       "invalid value '' for '--line-width <LINE_WIDTH>': cannot parse integer from empty string"},
      {{"format", "--config=", "a.tex"},
       "invalid value '' for '--config <PATH>': a value may not be empty"},
      {{"format", "--line-width", "0", "a.tex"},
       "invalid value '0' for '--line-width <LINE_WIDTH>': must be between 1 and 1000"},
      {{"format", "--line-width", "1001", "a.tex"},
       "invalid value '1001' for '--line-width <LINE_WIDTH>': must be between 1 and 1000"},
      {{"format", "--indent-width", "18446744073709551615", "a.tex"},
       "invalid value '18446744073709551615' for '--indent-width <INDENT_WIDTH>': must be "
       "between 1 and 1000"},
      {{"format", "--indent-width", "99999999999999999999999", "a.tex"},
       "invalid value '99999999999999999999999' for '--indent-width <INDENT_WIDTH>': must be "
       "between 1 and 1000"},
  };
  // Of the two huge indent widths, the first is the largest 64-bit unsigned value and the second
  // does not fit in 64 bits; both must give the range message, not wrap around or fail as
  // unreadable.
  for (const auto& c : cases) {
    const RunResult r = run_quorvel(c.args, tree.in());
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_EQ(r.out, "");
    // Only the first line is compared, so what may follow the error is left open.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "error: " + c.message);
  }
  // The limits themselves are accepted, as in the configuration.
  for (const char* width : {"1", "1000", "+80"}) {
    // `+80` shows that a leading plus sign is read as part of the number.
    const RunResult r = run_quorvel({"format", "--line-width", width, "a.tex"}, tree.in());
    EXPECT_EQ(r.status, 0) << width << r.err;
  }
}

} // namespace
} // namespace quorvel::testing

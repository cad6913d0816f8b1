#include "e2e/run_binary.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

RunOptions no_stdin() {
  RunOptions options;
  options.stdin_is_null = true;
  return options;
}

RunOptions with_stdin(std::string text) {
  RunOptions options;
  options.stdin_text = std::move(text);
  return options;
}

RunOptions in_dir(std::string dir) {
  RunOptions options = no_stdin();
  options.cwd = std::move(dir);
  return options;
}

namespace fs = std::filesystem;

const std::string kFixtures = QUORVEL_FIXTURES_DIR;

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

RunResult run_with_terminal_stdin(const std::vector<std::string>& args) {
  RunOptions options;
  options.stdin_is_terminal = true;
  return run_quorvel(args, options);
}

// Runs a shell line with "$0" standing for the quorvel binary (for redirections that
// run_quorvel cannot set up).
RunResult run_shell(const std::string& line) {
  return run_program("sh", {"-c", line, QUORVEL_BINARY}, no_stdin());
}

TEST(ParseCommand, ReadsFilesAndReportsWhatCannotBeRead) {
  struct Case {
    std::string path; // relative to the fixtures, as written on the command line
    int status;
    std::string out_prefix;
    std::string err;
  };
  const Case cases[] = {
      {"parse/empty.tex", 0, "ROOT@0..0\n", ""},
      {"parse/at_letter.sty", 0, "ROOT@0..9\n", ""},
      {"parse/not_utf8.tex", 1, "",
       "quorvel: cannot read parse/not_utf8.tex: the text is not valid UTF-8\n"},
      {"parse/missing.tex", 1, "",
       "quorvel: cannot read parse/missing.tex: No such file or directory\n"},
      {"./parse", 1, "", "quorvel: cannot read ./parse: Is a directory\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_quorvel({"parse", c.path}, in_dir(kFixtures));
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.err, c.err) << c.path;
    if (c.out_prefix.empty()) {
      EXPECT_EQ(r.out, "") << c.path;
    } else {
      EXPECT_TRUE(starts_with(r.out, c.out_prefix)) << c.path << "\n" << r.out;
    }
  }
}

TEST(ParseCommand, StandardInputListsLikeAFileOfTheSameText) {
  const std::string text = "\\section{Intro}\nSome text.\n";
  const std::string path = ::testing::TempDir() + "/quorvel_same_as_stdin.tex";
  std::ofstream(path, std::ios::binary) << text;
  const RunResult file = run_quorvel({"parse", path}, no_stdin());
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_TRUE(starts_with(file.out, "ROOT@0..27\n")) << file.out;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"parse", "-"}, std::vector<std::string>{"parse"}}) {
    const RunResult piped = run_quorvel(args, with_stdin(text));
    EXPECT_EQ(piped.status, 0) << args.size();
    EXPECT_EQ(piped.out, file.out) << args.size();
    EXPECT_EQ(piped.err, "") << args.size();
  }
  fs::remove(path);
}

TEST(ParseCommand, NoPathOnATerminalIsAUsageError) {
  const RunResult r = run_with_terminal_stdin({"parse"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("no input path; pass a file to parse, or `-` to read from stdin"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Usage: quorvel parse"), std::string::npos) << r.err;
}

TEST(ParseCommand, ReportsStandardInputThatCannotBeRead) {
  const RunResult not_utf8 = run_quorvel({"parse", "-"}, with_stdin("caf\xE9"));
  EXPECT_EQ(not_utf8.status, 1);
  EXPECT_EQ(not_utf8.out, "");
  EXPECT_EQ(not_utf8.err, "quorvel: cannot read stdin: the text is not valid UTF-8\n");

  const RunResult directory = run_shell("exec \"$0\" parse - < /");
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "quorvel: cannot read stdin: Is a directory\n");
}

TEST(ParseCommand, ReportsAStandardOutputThatCannotBeWritten) {
  const RunResult r = run_shell("echo x | \"$0\" parse - > /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: cannot write stdout: No space left on device\n");
}

TEST(ParseCommand, RefusesSourcesOf4GiBOrMore) {
  // A sparse file: its size is refused before anything is read.
  const std::string path = ::testing::TempDir() + "/quorvel_huge.tex";
  std::ofstream(path, std::ios::binary).close();
  std::error_code error;
  fs::resize_file(path, std::uintmax_t{1} << 32, error);
  if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
  const RunResult r = run_quorvel({"parse", path}, no_stdin());
  fs::remove(path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvel: cannot read " + path +
                       ": the text is 4 GiB or larger, more than a source may hold\n");
}

} // namespace
} // namespace quorvel::testing

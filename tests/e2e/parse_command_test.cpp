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

// Runs a shell line with "$0" standing for the quorvel binary and "$1".. for `args` (for
// redirections and pipes that run_quorvel cannot set up).
RunResult run_shell(const std::string& line, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {"-c", line, QUORVEL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program("sh", argv, no_stdin());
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
       "quorvel: cannot read parse/not_utf8.tex: the text is not valid UTF-8 (first invalid byte "
       "at line 1, column 4)\n"},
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
  EXPECT_EQ(not_utf8.err, "quorvel: cannot read stdin: the text is not valid UTF-8 (first invalid "
                          "byte at line 1, column 4)\n");

  const RunResult directory = run_shell("exec \"$0\" parse - < /");
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "quorvel: cannot read stdin: Is a directory\n");
}

TEST(ParseCommand, ParseErrorsFollowTheListingOnStandardError) {
  const std::string path = ::testing::TempDir() + "/quorvel_errors.tex";
  std::ofstream(path, std::ios::binary) << "}\n\\end{x}\n{a";
  const RunResult r = run_quorvel({"parse", path}, no_stdin());
  fs::remove(path);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(starts_with(r.out, "ROOT@0..12\n  PARAGRAPH@0..12\n    R_BRACE@0..1 \"}\"\n"))
      << r.out;
  // The whole tree is listed: the stray `\end` and the unclosed group are in it.
  EXPECT_NE(r.out.find("      CONTROL_WORD@2..6 \"\\\\end\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("      WORD@11..12 \"a\"\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "error @0..1: unmatched `}`\n"
                   "error @2..6: `\\end` without matching `\\begin`\n"
                   "error @10..11: unclosed `{`\n");
}

TEST(ParseCommand, AtIsALetterInPackagesOnly) {
  const RunResult package = run_quorvel({"parse", "parse/at_letter.sty"}, in_dir(kFixtures));
  EXPECT_EQ(package.status, 0) << package.err;
  EXPECT_EQ(package.out, "ROOT@0..9\n"
                         "  PARAGRAPH@0..8\n"
                         "    COMMAND@0..8\n"
                         "      CONTROL_WORD@0..8 \"\\\\foo@bar\"\n"
                         "  NEWLINE@8..9 \"\\n\"\n");
  // The same text read as a document: `@` ends the control word.
  const RunResult document = run_quorvel({"parse", "-"}, with_stdin("\\foo@bar\n"));
  EXPECT_EQ(document.status, 0) << document.err;
  EXPECT_NE(document.out.find("      CONTROL_WORD@0..4 \"\\\\foo\"\n"), std::string::npos)
      << document.out;
  EXPECT_NE(document.out.find("    WORD@4..8 \"@bar\"\n"), std::string::npos) << document.out;
}

// 200,000 nested braces: the nesting cap keeps the first thousand groups, the innermost takes
// the rest flatly, and every line of the listing carries up to 2006 spaces of indentation.
struct DeepBraces {
  static constexpr int kBraces = 200'000;
  static constexpr int kKept = 1000; // groups before the nesting cap

  // One file per test: tests run in parallel and each removes its file.
  std::string path = ::testing::TempDir() + "/quorvel_deep_braces_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tex";

  DeepBraces() { std::ofstream(path, std::ios::binary) << std::string(kBraces, '{'); }
  ~DeepBraces() { fs::remove(path); }

  // The size of the listing, line by line.
  static std::size_t listing_size() {
    auto line = [](int depth, const std::string& text) { return 2 * depth + text.size() + 1; };
    auto brace = [&line](int depth, int at) {
      return line(depth,
                  "L_BRACE@" + std::to_string(at) + ".." + std::to_string(at + 1) + " \"{\"");
    };
    const std::string end = ".." + std::to_string(kBraces);
    std::size_t size = line(0, "ROOT@0" + end) + line(1, "PARAGRAPH@0" + end);
    for (int k = 0; k <= kKept; ++k) {
      size += line(2 + k, "GROUP@" + std::to_string(k) + end) + brace(3 + k, k);
    }
    for (int at = kKept + 1; at < kBraces; ++at)
      size += brace(3 + kKept, at);
    return size;
  }

  // The parse errors: the cap once, then every group the cap kept is unclosed.
  static std::string errors() {
    std::string text = "error @1000..1001: nesting exceeds 1000 levels\n";
    for (int k = kKept; k >= 0; --k) {
      text += "error @" + std::to_string(k) + ".." + std::to_string(k + 1) + ": unclosed `{`\n";
    }
    return text;
  }
};

TEST(ParseCommand, StreamsTheListingOfADeepTree) {
  const DeepBraces deep;
  // The listing (about 400 MB) goes through a pipe into a byte count; the status follows it on
  // standard error.
  const RunResult r =
      run_shell("{ \"$0\" parse \"$1\"; echo \"status $?\" >&2; } | wc -c", {deep.path});
  EXPECT_EQ(r.err, DeepBraces::errors() + "status 1\n");
  EXPECT_EQ(std::stoull(r.out), DeepBraces::listing_size());
}

TEST(ParseCommand, ReportsAStandardOutputThatCannotBeWritten) {
  const DeepBraces deep;
  struct Case {
    std::string line; // "$1" is the deep file
    std::string err;
  };
  const Case cases[] = {
      {"echo x | \"$0\" parse - > /dev/full",
       "quorvel: cannot write stdout: No space left on device\n"},
      {"\"$0\" parse \"$1\" > /dev/full",
       "quorvel: cannot write stdout: No space left on device\n"},
      // The reader goes away after the first bytes: a later piece fails; no parse errors follow.
      {"{ \"$0\" parse \"$1\"; echo \"status $?\" >&2; } | head -c 100 > /dev/null",
       "quorvel: cannot write stdout: Broken pipe\nstatus 1\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_shell(c.line, {deep.path});
    EXPECT_EQ(r.err, c.err) << c.line;
    if (c.line.find("status") == std::string::npos) {
      EXPECT_EQ(r.status, 1) << c.line;
    }
  }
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

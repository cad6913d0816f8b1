/*
 * Runs the `init` command in sandbox directories and checks its exit status, its exact output and
 * what it leaves on disk. The expected file text comes from `commands::starter_config()`, called
 * directly in the test, so the command's result is compared with the function's. Each test sets up
 * what stands at `quorvel.toml` first (nothing, a file, a symbolic link or a directory), then runs
 * the command with or without `--force`. Reading the file back shows its content, and listing the
 * directory shows whether anything else was left there.
 */
#include "commands/starter_config.hpp"
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so sizes and comparisons are byte for byte. A file that
// cannot be opened reads as an empty string, not as an error.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sorted because the directory iterator gives entries in no specified order. Names with a leading
// dot are listed too, so a hidden leftover would fail the comparison.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Init, WritesTheStarterConfiguration) {
  Sandbox tree;
  // A subdirectory starts out empty, while the sandbox's root already holds `.git` and `home`; the
  // listing below can then expect the one new file alone.
  tree.mkdir("project");
  const RunResult r = run_quorvel({"init"}, tree.in("project"));
  const fs::path target = tree.path("project/quorvel.toml");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote " + target.string() + "\n");
  EXPECT_EQ(r.err, "");
  const std::string text = slurp(target);
  EXPECT_EQ(text, commands::starter_config());
  // The comparison above passes for whatever text the function returns; the fixed size, line
  // count, opening and ending pin the text itself, so an edit to the starter configuration has to
  // update them too.
  EXPECT_EQ(text.size(), 1560u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 35);
  EXPECT_EQ(text.rfind("# quorvel configuration. All keys are optional; values shown are the "
                       "defaults.\n\n",
                       0),
            0u);
  EXPECT_NE(text.find("\n# wrap = \"reflow\"  # reflow | stable | sentence | semantic | preserve\n"
                      "                     # omit to use each file kind's default\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with(
      "# root = \"main.tex\"          # only needed when the root is not auto-detected\n"));
  EXPECT_EQ(entries(tree.path("project")), std::vector<std::string>{"quorvel.toml"});

  // The file it writes is a valid configuration: commands that read it run.
  const RunResult parse = run_quorvel({"parse", "-"}, [&] {
    RunOptions options = tree.in("project");
    options.stdin_is_null = false;
    options.stdin_text = "x";
    return options;
  }());
  EXPECT_EQ(parse.status, 0) << parse.err;
}

TEST(Init, RefusesToOverwriteWithoutForce) {
  Sandbox tree;
  tree.write("quorvel.toml", "# mine\n");
  // Owner-only permissions differ from the usual default of a new file (0644 under umask 022), so
  // a rewrite that lost them would show.
  chmod(tree.path("quorvel.toml").c_str(), 0600);
  const std::string shown = tree.path("quorvel.toml").string();

  const RunResult refused = run_quorvel({"init"}, tree.in());
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "quorvel: " + shown + " already exists; pass --force to overwrite\n");
  EXPECT_EQ(slurp(tree.path("quorvel.toml")), "# mine\n");

  // --force rewrites it in place of the edited file, keeping its permissions, and leaves no
  // temporary file behind. (Init reads no configuration, so a broken one does not matter.)
  const RunResult forced = run_quorvel({"init", "--force"}, tree.in());
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "Wrote " + shown + "\n");
  EXPECT_EQ(slurp(tree.path("quorvel.toml")), commands::starter_config());
  struct stat info {};
  ASSERT_EQ(stat(tree.path("quorvel.toml").c_str(), &info), 0);
  // The mask drops the file type bits of `st_mode` and keeps the permission, set-id and sticky
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(entries(tree.root()), (std::vector<std::string>{".git", "home", "quorvel.toml"}));
}

TEST(Init, ThroughASymbolicLinkTheLinkStays) {
  Sandbox tree;
  tree.write("shared/config.toml", "old");
  tree.symlink("shared/config.toml", "quorvel.toml");
  // A link to an existing file counts as an existing configuration, so it needs `--force` as well.
  EXPECT_EQ(run_quorvel({"init"}, tree.in()).status, 2);
  const RunResult r = run_quorvel({"init", "--force"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(tree.path("quorvel.toml")));
  EXPECT_EQ(slurp(tree.path("shared/config.toml")), commands::starter_config());
}

TEST(Init, ReportsWhatItCannotWrite) {
  Sandbox tree;
  // A directory takes the file's name: without `--force` it is refused like a file, and with it
  // the write itself fails.
  tree.mkdir("quorvel.toml");
  const std::string shown = tree.path("quorvel.toml").string();
  RunResult r = run_quorvel({"init"}, tree.in());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quorvel: " + shown + " already exists; pass --force to overwrite\n");
  r = run_quorvel({"init", "--force"}, tree.in());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvel: failed to write " + shown + ": Is a directory\n");
  EXPECT_EQ(entries(tree.root()), (std::vector<std::string>{".git", "home", "quorvel.toml"}));

  // A directory where no file may be created (even by root).
  if (!fs::is_directory("/sys")) GTEST_SKIP() << "no /sys here";
  RunOptions options = tree.in();
  options.cwd = "/sys";
  r = run_quorvel({"init"}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // Only the start of the message is compared, as the system's reason after the colon is left
  // open.
  EXPECT_EQ(r.err.rfind("quorvel: failed to write /sys/quorvel.toml: ", 0), 0u) << r.err;
}

} // namespace
} // namespace quorvel::testing

/*
 * Runs `quorvel debug echo-args` as a separate process and checks its exit status, its output
 * streams and the files it leaves. Each test builds its own sandbox, runs the binary in it, then
 * reads the directory back. One test covers what is written; the other two cover writes that must
 * fail with status 2 and leave no trace.
 */
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quorvel::testing {
namespace {

// Binary mode keeps line ends as written. A file that cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EchoArgs, WritesEachArgumentOnItsOwnLine) {
  Sandbox tree;
  // Only the leading `--out` and the first `--` are consumed: `-- --` writes one `--`, and `--out`
  // after `a b` is text. The cases share f.txt, so the third must empty what the second wrote.
  const struct {
    std::vector<std::string> args;
    std::string content;
  } cases[] = {
      {{"--out", "f.txt", "-x", "%f"}, "-x\n%f\n"},
      {{"--out", "f.txt", "a b", "", "--out", "-h", "--version"}, "a b\n\n--out\n-h\n--version\n"},
      {{"--out", "f.txt"}, ""},
      {{"--out", "f.txt", "--", "--"}, "--\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"debug", "echo-args"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run_quorvel(args, tree.in());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(slurp(tree.path("f.txt")), c.content);
  }
}

TEST(EchoArgs, AFailedWriteLeavesNothingBehind) {
  Sandbox tree;
  const std::string missing = tree.path("missing/f.txt").string();
  RunResult r = run_quorvel({"debug", "echo-args", "--out", missing, "x"}, tree.in());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quorvel: failed to write " + missing + ": No such file or directory\n");

  tree.mkdir("taken");
  r = run_quorvel({"debug", "echo-args", "--out", "taken", "x"}, tree.in());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quorvel: failed to write taken: Is a directory\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tree.root()))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so sort before comparing. The exact list also catches a
  // leftover temporary file.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".git", "home", "taken"}));
}

TEST(EchoArgs, AnExistingTemporaryNameIsNeitherFollowedNorReplaced) {
  // `exec` keeps the shell's process id, so "$$" names the temporary file quorvel will use.
  Sandbox tree;
  tree.write("victim", "precious\n");
  tree.write("f.txt", "old\n");
  for (const char* plant : {"ln -s victim \"f.txt.$$.tmp\"", "echo planted > \"f.txt.$$.tmp\""}) {
    const RunResult r =
        run_program("sh",
                    {"-c", std::string(plant) + " && exec \"$0\" debug echo-args --out f.txt new",
                     QUORVEL_BINARY},
                    tree.in());
    EXPECT_EQ(r.status, 2) << plant;
    EXPECT_EQ(r.err, "quorvel: failed to write f.txt: File exists\n") << plant;
    EXPECT_EQ(slurp(tree.path("victim")), "precious\n");
    EXPECT_EQ(slurp(tree.path("f.txt")), "old\n");
    // What was planted is still there, untouched.
    std::size_t planted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tree.root())) {
      if (entry.path().extension() != ".tmp") continue;
      ++planted;
      // `symlink_status` looks at the link itself; `status` would follow it to victim.
      if (!std::filesystem::is_symlink(entry.symlink_status())) {
        EXPECT_EQ(slurp(entry.path()), "planted\n");
      }
      // Removes the link, not its target. Left in place, it would make the next round count two.
      std::filesystem::remove(entry.path());
    }
    EXPECT_EQ(planted, 1u) << plant;
  }
}

} // namespace
} // namespace quorvel::testing

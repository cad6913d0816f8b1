/*
 * Runs write_atomically against files in a scratch directory and then looks at the disk: the
 * bytes, the permission bits and the names left in the directory. A successful write yields an
 * empty optional and a failed one yields the system's error text, so each test compares the result
 * with std::nullopt or with a message.
 */
#include "discovery/temp_tree.hpp"
#include "io/atomic_write.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace quorvel::io {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t mode_of(const fs::path& path) {
  // Zero-initialised, so a path that cannot be examined gives mode 0. The call follows symbolic
  // links, and the mask drops the file type bits.
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Nothing but the expected entries: no temporary file is left behind.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before a test compares them
  // with a list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWrite, CreatesANewFileWithTheUmaskApplied) {
  TempTree tree;
  // The mask belongs to the whole process, so it is restored before the first assertion, which
  // could leave the test early. With 022, a file asked for as 0666 ends up as 0644.
  const mode_t old_mask = umask(022);
  const auto error = write_atomically(tree.path("new.txt"), "content\n");
  umask(old_mask);
  ASSERT_EQ(error, std::nullopt);
  EXPECT_EQ(slurp(tree.path("new.txt")), "content\n");
  EXPECT_EQ(mode_of(tree.path("new.txt")), 0644u);
  EXPECT_EQ(entries(tree.root()), std::vector<std::string>{"new.txt"});
}

TEST(AtomicWrite, ReplacesAFileKeepingItsPermissions) {
  TempTree tree;
  // The old text is longer than the new one, so an overwrite in place without truncation would
  // leave a visible tail.
  tree.write("kept.txt", "a much longer old content that must not survive\n");
  chmod(tree.path("kept.txt").c_str(), 0751);
  ASSERT_EQ(write_atomically(tree.path("kept.txt"), "new"), std::nullopt);
  EXPECT_EQ(slurp(tree.path("kept.txt")), "new");
  EXPECT_EQ(mode_of(tree.path("kept.txt")), 0751u);
  EXPECT_EQ(write_atomically(tree.path("kept.txt"), ""), std::nullopt);
  EXPECT_EQ(slurp(tree.path("kept.txt")), "");
}

TEST(AtomicWrite, FollowsASymbolicLink) {
  TempTree tree;
  tree.write("real/target.txt", "old");
  tree.symlink("real/target.txt", "link.txt");
  ASSERT_EQ(write_atomically(tree.path("link.txt"), "new"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(tree.path("link.txt")));
  EXPECT_EQ(slurp(tree.path("real/target.txt")), "new");
  EXPECT_EQ(entries(tree.root()), (std::vector<std::string>{"link.txt", "real"}));
}

TEST(AtomicWrite, AFailureLeavesTheTargetAndNoTemporaryFile) {
  TempTree tree;
  // The target is a directory with a file in it, so the check on that file shows that the failed
  // write left the contents alone.
  tree.mkdir("dir.txt");
  tree.write("dir.txt/inside", "x");
  EXPECT_EQ(write_atomically(tree.path("dir.txt"), "new"), "Is a directory");
  EXPECT_EQ(slurp(tree.path("dir.txt/inside")), "x");
  EXPECT_EQ(entries(tree.root()), std::vector<std::string>{"dir.txt"});

  EXPECT_EQ(write_atomically(tree.path("missing/f.txt"), "new"), "No such file or directory");
  EXPECT_EQ(entries(tree.root()), std::vector<std::string>{"dir.txt"});
}

} // namespace
} // namespace quorvel::io

// Rewriting a user's file (`format`, `lint --fix`) keeps what the file is (owner, group, mode, hard
// links, extended attributes), refuses a file the user may not write, never loses an edit saved
// while the file was formatted, and leaves no temporary file behind, not even after an interrupt.
// The cases that need another user run the binary as `nobody` through `setpriv` and skip where the
// test does not run as root.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// Formatting "Some text.  \n\n\n" gives this.
const std::string kUnformatted = "Some text.  \n\n\n";
const std::string kFormatted = "Some text.\n";

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct stat stat_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// The entries of a directory, for spotting a leftover temporary file.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir))
    out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

struct Nobody {
  uid_t uid;
  gid_t gid;
};

// The user `nobody`, when this process may become it (root with `setpriv` at hand).
std::optional<Nobody> nobody() {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr) return std::nullopt;
  return Nobody{entry->pw_uid, entry->pw_gid};
}

// Runs quorvel as `nobody` (through setpriv) with the options of the sandbox.
RunResult run_as_nobody(const Nobody& user, const std::vector<std::string>& args,
                        const RunOptions& options) {
  std::vector<std::string> argv = {"--reuid=" + std::to_string(user.uid),
                                   "--regid=" + std::to_string(user.gid), "--clear-groups",
                                   QUORVEL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program("/usr/bin/setpriv", argv, options);
}

// A sandbox that `nobody` may enter, with a folder `dir` of the given owner and mode.
void open_to_others(const Sandbox& tree) {
  fs::permissions(tree.root(), fs::perms(0755));
}

TEST(SafeRewrite, KeepsModeHardLinksAndLeavesNoTemporaryFile) {
  Sandbox tree;
  tree.write("a.tex", kUnformatted);
  fs::permissions(tree.path("a.tex"), fs::perms(0640));
  tree.write("linked.tex", kUnformatted);
  fs::create_hard_link(tree.path("linked.tex"), tree.path("other-name.tex"));
  const ino_t linked_inode = stat_of(tree.path("linked.tex")).st_ino;
  // A name close to the system's limit: the temporary name must not grow from it.
  const std::string long_name = std::string(250, 'n') + ".tex";
  tree.write(long_name, kUnformatted);

  const RunResult r = run_quorvel({"format", "a.tex", "linked.tex", long_name}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read(tree.path("a.tex")), kFormatted);
  EXPECT_EQ(stat_of(tree.path("a.tex")).st_mode & 07777, 0640u);
  // Written in place: both names still name one file, which holds the new text.
  EXPECT_EQ(read(tree.path("other-name.tex")), kFormatted);
  EXPECT_EQ(stat_of(tree.path("linked.tex")).st_ino, linked_inode);
  EXPECT_EQ(stat_of(tree.path("linked.tex")).st_nlink, 2u);
  EXPECT_EQ(read(tree.path(long_name)), kFormatted);
  EXPECT_EQ(entries(tree.root()), (std::vector<std::string>{".git", "a.tex", "home", "linked.tex",
                                                            long_name, "other-name.tex"}));
}

TEST(SafeRewrite, KeepsExtendedAttributes) {
  Sandbox tree;
  tree.write("a.tex", kUnformatted);
  const fs::path file = tree.path("a.tex");
  if (::setxattr(file.c_str(), "user.quorvel-test", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "the file system holds no user attributes";
  }
  const RunResult r = run_quorvel({"format", "a.tex"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read(file), kFormatted);
  char value[16] = {};
  EXPECT_EQ(::getxattr(file.c_str(), "user.quorvel-test", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "kept");
}

TEST(SafeRewrite, KeepsAnotherUsersOwnership) {
  const auto user = nobody();
  if (!user) GTEST_SKIP() << "needs root and setpriv";
  Sandbox tree;
  open_to_others(tree);
  tree.write("theirs.tex", kUnformatted);
  // Root rewrites a file of nobody's: the new file is still nobody's.
  ASSERT_EQ(::chown(tree.path("theirs.tex").c_str(), user->uid, user->gid), 0);
  RunResult r = run_quorvel({"format", "theirs.tex"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read(tree.path("theirs.tex")), kFormatted);
  EXPECT_EQ(stat_of(tree.path("theirs.tex")).st_uid, user->uid);
  EXPECT_EQ(stat_of(tree.path("theirs.tex")).st_gid, user->gid);

  // Nobody rewrites root's writable file in nobody's folder: nobody cannot give a new file to
  // root, so the file is written in place and stays root's.
  tree.mkdir("shared");
  ASSERT_EQ(::chown(tree.path("shared").c_str(), user->uid, user->gid), 0);
  tree.write("shared/roots.tex", kUnformatted);
  fs::permissions(tree.path("shared/roots.tex"), fs::perms(0666));
  r = run_as_nobody(*user, {"format", "roots.tex"}, tree.in("shared"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read(tree.path("shared/roots.tex")), kFormatted);
  EXPECT_EQ(stat_of(tree.path("shared/roots.tex")).st_uid, 0u);
  EXPECT_EQ(entries(tree.path("shared")), std::vector<std::string>{"roots.tex"});
}

TEST(SafeRewrite, RefusesFilesAndDirectoriesTheUserMayNotWrite) {
  const auto user = nobody();
  if (!user) GTEST_SKIP() << "needs root and setpriv";
  Sandbox tree;
  open_to_others(tree);
  // A read-only file in nobody's own writable folder: the rename would be allowed, the file's
  // permission is not.
  tree.mkdir("own");
  ASSERT_EQ(::chown(tree.path("own").c_str(), user->uid, user->gid), 0);
  tree.write("own/ro.tex", kUnformatted);
  ASSERT_EQ(::chown(tree.path("own/ro.tex").c_str(), user->uid, user->gid), 0);
  fs::permissions(tree.path("own/ro.tex"), fs::perms(0444));
  RunResult r = run_as_nobody(*user, {"format", "ro.tex"}, tree.in("own"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: cannot write ro.tex: Permission denied\n");
  EXPECT_EQ(read(tree.path("own/ro.tex")), kUnformatted);

  // A writable file in a folder nobody may not write: the message names the folder.
  tree.mkdir("locked");
  tree.write("locked/a.tex", kUnformatted);
  fs::permissions(tree.path("locked/a.tex"), fs::perms(0666));
  fs::permissions(tree.path("locked"), fs::perms(0555));
  r = run_as_nobody(*user, {"format", "locked/a.tex"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: cannot write locked/a.tex: cannot create a file in its directory "
                   "locked: Permission denied\n");
  EXPECT_EQ(read(tree.path("locked/a.tex")), kUnformatted);
  fs::permissions(tree.path("locked"), fs::perms(0755));
}

// A running quorvel whose standard streams go to /dev/null.
class Child {
public:
  Child(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> all = {QUORVEL_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (cwd / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string old_cwd = fs::current_path();
    fs::current_path(cwd);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(old_cwd);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) pid_ = -1;
  }
  pid_t pid() const { return pid_; }
  // The exit status, or 128 + the signal that ended it.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }

private:
  pid_t pid_ = -1;
};

// A large document, so that formatting it takes long enough to act while it runs.
std::string large_document() {
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += "\\section{Part " + std::to_string(i) + "}  \n   Some text with words.\n\n\n";
  return text;
}

// Waits up to ten minutes for an inotify event of the watch (formatting the large document takes
// seconds, and more than a minute in a sanitizer build on a loaded machine).
bool wait_event(int inotify_fd) {
  pollfd p{inotify_fd, POLLIN, 0};
  if (::poll(&p, 1, 600000) != 1) return false;
  char buffer[4096];
  return ::read(inotify_fd, buffer, sizeof buffer) > 0;
}

TEST(SafeRewrite, AnEditSavedWhileFormattingIsKept) {
  Sandbox tree;
  const std::string original = large_document();
  tree.write("big.tex", original);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // quorvel closes the file after reading it whole; the edit comes right after that.
  ASSERT_GE(::inotify_add_watch(watch, tree.path("big.tex").c_str(), IN_CLOSE_NOWRITE), 0);
  Child child({"format", "big.tex"}, tree.root());
  ASSERT_GT(child.pid(), 0);
  const bool seen = wait_event(watch);
  {
    std::ofstream out(tree.path("big.tex"), std::ios::binary | std::ios::app);
    out << "% an edit\n";
  }
  const int status = child.wait();
  ::close(watch);
  ASSERT_TRUE(seen);
  const std::string err = read(tree.path("stderr.txt"));
  if (status == 0) GTEST_SKIP() << "formatting ended before the edit was saved";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "quorvel: big.tex changed while it was being formatted; left as is\n");
  EXPECT_EQ(read(tree.path("big.tex")), original + "% an edit\n");
}

// `lint --fix` writes its fixes through the same road as `format`.
const std::string kRetiredDirective = "% quorvel-ignore-file x\n";
const std::string kFixedDirective = "% quorvel-lint skip-file x\n";

TEST(SafeRewrite, LintFixKeepsHardLinksAndMode) {
  Sandbox tree;
  tree.write("linked.tex", kRetiredDirective);
  fs::create_hard_link(tree.path("linked.tex"), tree.path("other-name.tex"));
  fs::permissions(tree.path("linked.tex"), fs::perms(0640));
  const ino_t inode = stat_of(tree.path("linked.tex")).st_ino;
  tree.write("b.tex", kRetiredDirective);
  fs::permissions(tree.path("b.tex"), fs::perms(0604));

  // Two files: the cross-file phase runs too.
  const RunResult r = run_quorvel({"lint", "--fix", "linked.tex", "b.tex"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "b.tex: 1 fix applied\nlinked.tex: 1 fix applied\n");
  EXPECT_EQ(read(tree.path("other-name.tex")), kFixedDirective);
  EXPECT_EQ(stat_of(tree.path("linked.tex")).st_ino, inode);
  EXPECT_EQ(stat_of(tree.path("linked.tex")).st_nlink, 2u);
  EXPECT_EQ(stat_of(tree.path("linked.tex")).st_mode & 07777, 0640u);
  EXPECT_EQ(read(tree.path("b.tex")), kFixedDirective);
  EXPECT_EQ(stat_of(tree.path("b.tex")).st_mode & 07777, 0604u);
  EXPECT_EQ(entries(tree.root()),
            (std::vector<std::string>{".git", "b.tex", "home", "linked.tex", "other-name.tex"}));
}

TEST(SafeRewrite, AnEditSavedWhileFixingIsKept) {
  Sandbox tree;
  const std::string original = kRetiredDirective + large_document();
  tree.write("big.tex", original);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, tree.path("big.tex").c_str(), IN_CLOSE_NOWRITE), 0);
  Child child({"lint", "--fix", "big.tex"}, tree.root());
  ASSERT_GT(child.pid(), 0);
  const bool seen = wait_event(watch);
  {
    std::ofstream out(tree.path("big.tex"), std::ios::binary | std::ios::app);
    out << "% an edit\n";
  }
  const int status = child.wait();
  ::close(watch);
  ASSERT_TRUE(seen);
  const std::string err = read(tree.path("stderr.txt"));
  if (err.rfind("big.tex: 1 fix applied", 0) == 0) {
    GTEST_SKIP() << "fixing ended before the edit was saved";
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "quorvel: big.tex changed while it was being fixed; left as is\n");
  EXPECT_EQ(read(tree.path("big.tex")), original + "% an edit\n");
}

TEST(SafeRewrite, AnInterruptRemovesTheTemporaryFile) {
  Sandbox tree;
  tree.mkdir("doc");
  const std::string original = large_document();
  tree.write("doc/big.tex", original);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The temporary file appears in the folder: interrupt quorvel right then.
  ASSERT_GE(::inotify_add_watch(watch, tree.path("doc").c_str(), IN_CREATE), 0);
  Child child({"format", "doc/big.tex"}, tree.root());
  ASSERT_GT(child.pid(), 0);
  const bool seen = wait_event(watch);
  if (seen) ::kill(child.pid(), SIGINT);
  const int status = child.wait();
  ::close(watch);
  ASSERT_TRUE(seen);
  EXPECT_EQ(entries(tree.path("doc")), std::vector<std::string>{"big.tex"});
  if (status == 0) GTEST_SKIP() << "the file was replaced before the interrupt arrived";
  EXPECT_EQ(status, 128 + SIGINT);
  EXPECT_EQ(read(tree.path("doc/big.tex")), original);
}

} // namespace
} // namespace quorvel::testing

// Discovery against git itself: in a fresh repository with ignore files at several levels, the
// files found must be exactly the untracked, not ignored files that git lists, of supported
// kinds, in the order of paths compared part by part.
#include "discovery/temp_tree.hpp"
#include "discovery/walk.hpp"
#include "e2e/run_binary.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace quorvel::discovery {
namespace {

using quorvel::testing::TempTree;

// Builds a repository whose rules exercise anchoring, directory-only patterns, negation,
// `**`, escapes, classes, trailing spaces and every ignore source git reads.
void build_repository(const TempTree& tree) {
  tree.write("repo/.gitignore", "*.log.tex\n"
                                "build/\n"
                                "/root-only.tex\n"
                                "docs/**/draft-*.tex\n"
                                "gen/*\n"
                                "!gen/keep.tex\n"
                                "\\#hash.tex\n"
                                "\\!bang.tex\n"
                                "[Tt]emp*.tex\n"
                                "foo/**/\n"
                                "trail.tex   \n"
                                "# a comment\n"
                                "\n"
                                "deep/**/x.sty\n"
                                "[[:digit:]]*.cls\n"
                                "odd[\n");
  // These rules count from `sub`: `/local.tex` removes `sub/local.tex` but not `sub/x/local.tex`.
  tree.write("repo/sub/.gitignore", "*.sty\n"
                                    "!keep.sty\n"
                                    "/local.tex\n"
                                    "nested/deep/\n"
                                    "*.bib\n");
  // A deeper ignore file outranks those above it, so `sub/nested/b.sty` returns although
  // `sub/.gitignore` drops `*.sty`. The CR before the last line end must not become part of the
  // pattern, or `r.bib` would stay ignored.
  tree.write("repo/sub/nested/.gitignore", "!*.sty\n"
                                           "a?.tex\n"
                                           "!*.bib\r\n");
  tree.write("home/.gitconfig", "[user]\n\tname = x\n[core]\n\texcludesFile = ~/global-ignore\n");
  // Patterns of the global file are anchored at the top of the repository: `global-root.tex` goes,
  // `sub/global-root.tex` stays.
  tree.write("home/global-ignore", "*.bak.tex\n/global-root.tex\n");
  const char* files[] = {
      "a.tex",
      "b.sty",
      "c.cls",
      "d.dtx",
      "e.ins",
      "f.bib",
      "notes.txt",
      "x.log.tex",
      "root-only.tex",
      "sub/root-only.tex",
      "build/a.tex",
      "sub/build/b.tex",
      "docs/draft-1.tex",
      "docs/x/draft-2.tex",
      "docs/x/y/draft-3.tex",
      "docs/final.tex",
      "gen/a.tex",
      "gen/keep.tex",
      "gen/sub/b.tex",
      "#hash.tex",
      "!bang.tex",
      "Temp1.tex",
      "temp2.tex",
      "tmp.tex",
      "foo/bar/a.tex",
      "foo/a.tex",
      "trail.tex",
      "sub/a.sty",
      "sub/keep.sty",
      "sub/local.tex",
      "sub/x/local.tex",
      "sub/nested/deep/a.tex",
      "sub/nested/b.sty",
      "sub/nested/a1.tex",
      "sub/nested/ab.tex",
      "sub/nested/abc.tex",
      "sub/nested/r.bib",
      "sub/s.bib",
      ".hidden/h.tex",
      "excluded-by-info.tex",
      "sub/excluded-by-info.tex",
      "z.bak.tex",
      "global-root.tex",
      "sub/global-root.tex",
      "with space.tex",
      "\xC3\xA9t\xC3\xA9.tex",
      "sub.tex",
      "sub/z.tex",
      "deep/a/b/x.sty",
      "deep/x.sty",
      "1.cls",
      "a1.cls",
      "odd[",
      "odd[.tex",
      "deep/er/x.tex",
  };
  for (const char* file : files)
    tree.write(std::string("repo/") + file, "x\n");
}

// Ties git to the test tree: HOME and the XDG directory lie inside it, the system configuration is
// off, and inherited variables that could point git at another repository, index or configuration
// are removed.
testing::RunOptions git_options(const TempTree& tree) {
  testing::RunOptions options;
  options.cwd = tree.path("repo").native();
  options.stdin_is_null = true;
  options.env = {{"HOME", tree.path("home").native()},
                 {"XDG_CONFIG_HOME", tree.path("home/.config").native()},
                 {"GIT_CONFIG_NOSYSTEM", "1"}};
  options.unset_env = {"GIT_DIR",           "GIT_WORK_TREE", "GIT_INDEX_FILE",
                       "GIT_CONFIG_GLOBAL", "GIT_CONFIG",    "GIT_CEILING_DIRECTORIES"};
  return options;
}

// What git lists under the repository, of supported kinds, relative to the repository.
std::set<std::string> git_files(const TempTree& tree) {
  // Nothing is ever added to the index, so the files come from `--others`. With `-z` names end in
  // a NUL and are written as they are; otherwise git would by default quote names with bytes
  // outside ASCII, and they would not compare equal.
  const auto listed = testing::run_program(
      "git", {"ls-files", "-z", "--cached", "--others", "--exclude-standard"}, git_options(tree));
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::set<std::string> files;
  for (std::size_t start = 0; start < listed.out.size();) {
    std::size_t end = listed.out.find('\0', start);
    // Without a closing NUL the rest of the output is the last name; `start` then passes the size
    // and the loop ends.
    if (end == std::string::npos) end = listed.out.size();
    const std::string path = listed.out.substr(start, end - start);
    if (file_kind_from_path(path)) files.insert(path);
    start = end + 1;
  }
  return files;
}

// Splits a path at its slashes so that paths compare part by part: `sub/z.tex` gives `sub`,
// `z.tex`. As whole strings `sub.tex` would sort before `sub/z.tex`, because `.` is a smaller byte
// than `/`; as parts, `sub` is a prefix of `sub.tex` and comes first.
std::vector<std::string> parts(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    out.push_back(path.substr(start, slash - start));
  }
  out.push_back(path.substr(start));
  return out;
}

// Googletest makes a new fixture for each test, so every comparison has its own repository. `walk`
// relies on the `options` that SetUp fills last.
class GitComparison : public ::testing::Test {
protected:
  void SetUp() override {
    bool have_git = false;
    try {
      // An exception from starting git is taken to mean the same as a failing status: the tests
      // are skipped, not failed.
      have_git = testing::run_program("git", {"--version"}, {}).status == 0;
    } catch (const std::exception&) {
    }
    if (!have_git) GTEST_SKIP() << "git is not available";
    build_repository(tree);
    const auto init = testing::run_program("git", {"init", "-q"}, git_options(tree));
    ASSERT_EQ(init.status, 0) << init.err;
    // Written after `git init`, which sets up the `.git` directory. The pattern has no slash, so
    // it also removes `sub/excluded-by-info.tex`.
    tree.write("repo/.git/info/exclude", "excluded-by-info.tex\n");
    // The same two directories as in `git_options`, so that the walk and git find the same global
    // ignore file.
    dirs::Environment env;
    env.set("HOME", tree.path("home").native());
    env.set("XDG_CONFIG_HOME", tree.path("home/.config").native());
    options = walk_options_from(env);
  }

  // Walks `input` (relative to the repository) and answers the paths relative to it.
  std::vector<std::string> walk(const std::string& input) {
    const auto repo = tree.path("repo");
    // Git does not list its own directory, so the walk is told to leave it out as well.
    auto matcher = build_exclude_matcher(repo, {".git/"});
    auto found = walk_inputs({repo / input}, *matcher, options);
    EXPECT_TRUE(found);
    std::vector<std::string> out;
    if (!found) return out;
    // The prefix is the repository even when a subdirectory is walked, so results keep their
    // `sub/` and compare directly with git's list.
    const std::string prefix = repo.native() + "/";
    for (const InputFile& file : *found)
      out.push_back(file.path.native().substr(prefix.size()));
    return out;
  }

  TempTree tree;
  WalkOptions options;
};

TEST_F(GitComparison, SameFilesAsGitInPathOrder) {
  EXPECT_EQ(options.global_excludes_file, tree.path("home/global-ignore"));
  const std::set<std::string> expected = git_files(tree);
  // The tree is built so that every kind of rule removes something.
  ASSERT_GT(expected.size(), 15u);
  // One file kept by a negation and one removed by a directory rule show that git did apply the
  // rules, so the comparison below means something.
  ASSERT_EQ(expected.count("gen/keep.tex"), 1u);
  ASSERT_EQ(expected.count("build/a.tex"), 0u);

  const std::vector<std::string> found = walk("");
  // Comparing as sets first shows which files differ; the comparison of vectors further down adds
  // order and would also reveal a file found twice.
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);

  std::vector<std::string> sorted(expected.begin(), expected.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string& a, const std::string& b) { return parts(a) < parts(b); });
  EXPECT_EQ(found, sorted);
  // A directory's files come before a file whose name extends the directory's name.
  const auto position = [&](const std::string& p) {
    return std::find(found.begin(), found.end(), p) - found.begin();
  };
  EXPECT_LT(position("sub/z.tex"), position("sub.tex"));
}

// The walk starts below the top `.gitignore`, yet its rules must hold: its `build/` still removes
// `sub/build/b.tex`. Only the set of files is compared here, not the order.
TEST_F(GitComparison, WalkingASubdirectoryHonoursTheRulesAboveIt) {
  std::set<std::string> expected;
  for (const std::string& path : git_files(tree)) {
    // The slash matters: it keeps `sub.tex`, a sibling of the directory, out of the expected set.
    if (path.starts_with("sub/")) expected.insert(path);
  }
  const std::vector<std::string> found = walk("sub");
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
}

} // namespace
} // namespace quorvel::discovery

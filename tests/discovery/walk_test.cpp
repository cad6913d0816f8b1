/*
 * Runs walk_inputs on real directory trees and checks which files come back, in which order, or
 * which failure ends the walk. Each test fills its own TempTree, builds an exclude matcher rooted
 * there and walks one or more inputs; discover cuts the tree's root off the results so that
 * expectations can be relative. Several tests walk, change the tree or the matcher, and walk
 * again, so the order of their statements matters: creating .git between two equal calls changes
 * the answer.
 */
#include "discovery/temp_tree.hpp"
#include "discovery/walk.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorvel::discovery {
namespace {

using quorvel::testing::TempTree;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// With force set, the patterns also apply to files named as inputs; without it they filter only
// what a walk meets.
ExcludeMatcher default_excludes(const std::filesystem::path& root, bool force = false) {
  auto matcher = build_exclude_matcher(root, {".git/"});
  matcher->force_exclude = force;
  return *matcher;
}

// The discovered paths relative to the tree (or as written, when outside it).
std::vector<std::string> relative_paths(const TempTree& tree,
                                        const std::vector<InputFile>& inputs) {
  std::vector<std::string> out;
  // The closing slash keeps a sibling whose name merely begins with the root's name from matching,
  // and leaves results without a leading slash.
  const std::string prefix = tree.root().native() + "/";
  for (const InputFile& input : inputs) {
    const std::string& path = input.path.native();
    out.push_back(path.starts_with(prefix) ? path.substr(prefix.size()) : path);
  }
  return out;
}

// An empty input stands for the whole tree, since joining "" to the root only adds a slash.
std::vector<std::string> discover(const TempTree& tree, const std::vector<std::string>& inputs,
                                  const ExcludeMatcher& matcher, const WalkOptions& options = {}) {
  std::vector<std::filesystem::path> paths;
  for (const auto& input : inputs)
    paths.push_back(tree.path(input));
  auto found = walk_inputs(paths, matcher, options);
  // A failed walk is recorded here as a test failure, so the empty list returned below cannot
  // satisfy a test that expects no files.
  EXPECT_TRUE(found) << (found ? "" : discovery_error_text(found.error()));
  return found ? relative_paths(tree, *found) : std::vector<std::string>{};
}

TEST(WalkInputs, TakesSupportedKindsIncludingHiddenOnes) {
  TempTree tree;
  for (const char* name :
       {"a.tex", "b.TEX", "lib.code.tex", "s.sty", "c.cls", "d.dtx", "e.ins", "r.bib", "notes.text",
        "a.tx", "Makefile", ".tex", ".hidden/h.tex", ".git/x.tex", "deep/er/est/x.tex"}) {
    tree.write(name);
  }
  auto found = walk_inputs({tree.root()}, default_excludes(tree.root()), {});
  ASSERT_TRUE(found);
  EXPECT_THAT(relative_paths(tree, *found),
              ElementsAre(".hidden/h.tex", "a.tex", "b.TEX", "c.cls", "d.dtx", "deep/er/est/x.tex",
                          "e.ins", "lib.code.tex", "r.bib", "s.sty"));
  // The indexes follow the sorted list above: 7 is lib.code.tex and 2 is b.TEX.
  EXPECT_EQ((*found)[7].kind, FileKind::CodeTex);
  EXPECT_EQ((*found)[2].kind, FileKind::Tex);
  // Without the default pattern, `.git` is walked like any directory.
  const auto all = discover(tree, {""}, ExcludeMatcher{});
  EXPECT_EQ(all.front(), ".git/x.tex");
}

TEST(WalkInputs, GitIgnoreCountsOnlyInsideARepository) {
  TempTree tree;
  tree.write("plain/.gitignore", "build/\n");
  tree.write("plain/build/a.tex");
  tree.write("plain/keep.tex");
  tree.write("dot/.ignore", "build/\n");
  tree.write("dot/build/a.tex");
  tree.write("dot/keep.tex");
  const auto matcher = default_excludes(tree.root());
  // Without a .git beside it the .gitignore has no effect, while .ignore needs no repository.
  EXPECT_THAT(discover(tree, {"plain"}, matcher),
              ElementsAre("plain/build/a.tex", "plain/keep.tex"));
  EXPECT_THAT(discover(tree, {"dot"}, matcher), ElementsAre("dot/keep.tex"));
  // An empty .git directory is enough to make its parent count as a repository.
  tree.mkdir("plain/.git");
  tree.mkdir("dot/.git");
  EXPECT_THAT(discover(tree, {"plain"}, matcher), ElementsAre("plain/keep.tex"));
  EXPECT_THAT(discover(tree, {"dot"}, matcher), ElementsAre("dot/keep.tex"));
}

TEST(WalkInputs, IgnoreFilesAboveTheInputCount) {
  TempTree tree;
  tree.write(".ignore", "skipped/\n");
  tree.write("docs/skipped/a.tex");
  tree.write("docs/kept/a.tex");
  tree.write("repo/.gitignore", "*.sty\n");
  tree.mkdir("repo/.git");
  tree.write("repo/sub/a.sty");
  tree.write("repo/sub/a.tex");
  const auto matcher = default_excludes(tree.root());
  // The rule stands one level above the walked directory, so ignore files of parent directories
  // have to be read too.
  EXPECT_THAT(discover(tree, {"docs"}, matcher), ElementsAre("docs/kept/a.tex"));
  EXPECT_THAT(discover(tree, {"repo/sub"}, matcher), ElementsAre("repo/sub/a.tex"));
  // The walked directory itself is never filtered, whatever says so above it.
  EXPECT_THAT(discover(tree, {"docs/skipped"}, matcher), ElementsAre("docs/skipped/a.tex"));
}

TEST(WalkInputs, GitRulesStopAtTheRepositoryTop) {
  TempTree tree;
  tree.mkdir(".git");
  tree.write(".gitignore", "*.tex\n");
  // Writing this file also creates inner/.git, which makes inner a repository of its own; the
  // exclude file then drops excluded.cls.
  tree.write("inner/.git/info/exclude", "excluded.cls\n");
  tree.write("inner/a.tex");
  tree.write("inner/excluded.cls");
  tree.write("inner/b.cls");
  // The outer repository's .gitignore does not reach into the inner one.
  EXPECT_THAT(discover(tree, {"inner"}, default_excludes(tree.root())),
              ElementsAre("inner/a.tex", "inner/b.cls"));
}

TEST(WalkInputs, DotIgnoreWinsOverGitIgnore) {
  TempTree tree;
  tree.mkdir(".git");
  // This rule lies higher up than sub/.gitignore and still wins for keep.tex. No .ignore rule
  // matches drop.tex, so there *.tex decides.
  tree.write(".ignore", "!keep.tex\n");
  tree.write("sub/.gitignore", "*.tex\n");
  tree.write("sub/keep.tex");
  tree.write("sub/drop.tex");
  tree.write("sub/other.sty");
  EXPECT_THAT(discover(tree, {""}, default_excludes(tree.root())),
              ElementsAre("sub/keep.tex", "sub/other.sty"));
}

TEST(WalkInputs, WorkTreeWithGitFileUsesTheCommonExcludeFile) {
  TempTree tree;
  tree.write("main-repo/info/exclude", "*.cls\n");
  // The lookup takes two steps: wt/.git names main-repo/worktrees/wt, and commondir there leads
  // two levels up to main-repo, whose info/exclude drops a.cls.
  tree.write("main-repo/worktrees/wt/commondir", "../..\n");
  tree.write("wt/.git", "gitdir: " + tree.path("main-repo/worktrees/wt").native() + "\n");
  tree.write("wt/a.cls");
  tree.write("wt/a.tex");
  EXPECT_THAT(discover(tree, {"wt"}, default_excludes(tree.root())), ElementsAre("wt/a.tex"));
}

TEST(WalkInputs, GlobalExcludesCountInsideRepositories) {
  TempTree tree;
  tree.write("global-ignore", "*.sty\n/top.tex\n");
  tree.write("repo/a.sty");
  tree.write("repo/top.tex");
  tree.write("repo/sub/top.tex");
  tree.write("plain/a.sty");
  WalkOptions options{tree.path("global-ignore")};
  const auto matcher = default_excludes(tree.root());
  // Outside a repository the global file is not applied, so a.sty stays.
  EXPECT_THAT(discover(tree, {"plain"}, matcher, options), ElementsAre("plain/a.sty"));
  tree.mkdir("repo/.git");
  // Anchored patterns of the global file are relative to the repository's top.
  EXPECT_THAT(discover(tree, {"repo"}, matcher, options), ElementsAre("repo/sub/top.tex"));
  // The walk starts in sub, but /top.tex still means repo/top.tex. Were it anchored to the walked
  // directory, this file would be dropped.
  EXPECT_THAT(discover(tree, {"repo/sub"}, matcher, options), ElementsAre("repo/sub/top.tex"));
}

TEST(WalkInputs, SortsAndDropsDuplicates) {
  TempTree tree;
  tree.write("a.tex");
  tree.write("b.tex");
  tree.write("docs/a.tex");
  tree.write("a/b.tex");
  const auto matcher = default_excludes(tree.root());
  EXPECT_THAT(discover(tree, {"b.tex", "a.tex"}, matcher), ElementsAre("a.tex", "b.tex"));
  EXPECT_THAT(discover(tree, {"docs", "docs/a.tex"}, matcher), ElementsAre("docs/a.tex"));
  // Directory a sorts before a.tex because whole parts are compared, not because of the order of
  // the inputs.
  EXPECT_THAT(discover(tree, {"a.tex", "a"}, matcher), ElementsAre("a/b.tex", "a.tex"));
  // One file under two spellings that differ part by part is listed once.
  auto found = walk_inputs({tree.path("docs"), tree.path("docs/../docs/a.tex")}, matcher, {});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->size(), 1u);
}

TEST(WalkInputs, FailuresEndDiscovery) {
  TempTree tree;
  tree.write("docs/a.tex");
  tree.write("notes.txt");
  const auto matcher = default_excludes(tree.root());
  // One missing input fails the whole call; the files found under docs are not returned.
  auto missing = walk_inputs({tree.path("docs"), tree.path("nope")}, matcher, {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(discovery_error_text(missing.error()),
            "failed while scanning " + tree.path("nope").native() + ": path does not exist");
  // A file named as an input must have a supported kind, whereas the same notes.txt is passed over
  // when a walk meets it.
  auto unsupported = walk_inputs({tree.path("notes.txt"), tree.path("docs")}, matcher, {});
  ASSERT_FALSE(unsupported);
  ASSERT_TRUE(std::holds_alternative<UnsupportedInput>(unsupported.error()));
  EXPECT_EQ(std::get<UnsupportedInput>(unsupported.error()).path, tree.path("notes.txt"));
  // A walked directory's files of other kinds pass without a message.
  EXPECT_THAT(discover(tree, {""}, matcher), ElementsAre("docs/a.tex"));
  // An empty path is an error and does not stand for the current directory.
  auto empty_path = walk_inputs({""}, matcher, {});
  ASSERT_FALSE(empty_path);
  EXPECT_EQ(std::get<ScanFailed>(empty_path.error()).message, "path does not exist");
  // A special file is neither a file nor a directory.
  ASSERT_EQ(::mkfifo(tree.path("pipe.tex").c_str(), 0600), 0);
  // The name ends in .tex, so only a check of the file's type can turn it down.
  auto fifo = walk_inputs({tree.path("pipe.tex")}, matcher, {});
  ASSERT_FALSE(fifo);
  EXPECT_EQ(std::get<ScanFailed>(fifo.error()).message, "not a regular file or directory");
}

TEST(WalkInputs, ForceExcludeAppliesToNamedFiles) {
  TempTree tree;
  tree.write("build/x.tex");
  tree.write("build/keep.tex");
  tree.write("build/x.txt");
  auto matcher =
      *build_exclude_matcher(tree.root(), {".git/", "build/*", "!build/keep.tex", "*.txt"});
  const std::vector<std::string> named = {"build/x.tex", "build/keep.tex"};
  EXPECT_THAT(discover(tree, named, matcher), ElementsAre("build/keep.tex", "build/x.tex"));
  matcher.force_exclude = true;
  EXPECT_THAT(discover(tree, named, matcher), ElementsAre("build/keep.tex"));
  // An excluded file is skipped before its kind is checked.
  EXPECT_THAT(discover(tree, {"build/x.txt"}, matcher), ElementsAre());
  // A pattern ending in a slash matches directories, so x.tex is excluded through its parent and
  // not by its own name.
  auto dir_pattern = *build_exclude_matcher(tree.root(), {"build/"});
  dir_pattern.force_exclude = true;
  EXPECT_THAT(discover(tree, {"build/x.tex"}, dir_pattern), ElementsAre());
  // Walked entries are filtered with or without the flag.
  dir_pattern.force_exclude = false;
  EXPECT_THAT(discover(tree, {""}, dir_pattern), ElementsAre());
}

TEST(WalkInputs, SymbolicLinksAreFollowedOnlyWhenNamed) {
  TempTree tree;
  tree.write("real/a.tex");
  // A link's target is resolved from the directory that holds the link, here walked, hence the
  // leading "..".
  tree.symlink("../real/a.tex", "walked/link.tex");
  tree.symlink("../real", "walked/linkdir");
  tree.write("walked/own.tex");
  const auto matcher = default_excludes(tree.root());
  EXPECT_THAT(discover(tree, {"walked"}, matcher), ElementsAre("walked/own.tex"));
  // A link that is followed is reported under its own name, not its target's.
  EXPECT_THAT(discover(tree, {"walked/link.tex"}, matcher), ElementsAre("walked/link.tex"));
  EXPECT_THAT(discover(tree, {"walked/linkdir"}, matcher), ElementsAre("walked/linkdir/a.tex"));
  // The link and its target are one file: it is listed once.
  EXPECT_THAT(discover(tree, {"walked/link.tex", "real"}, matcher), ElementsAre("real/a.tex"));
}

TEST(WalkInputs, JoinsPathsAsWritten) {
  TempTree tree;
  tree.write("docs/a.tex");
  auto found = walk_inputs({tree.root().native() + "/docs/"}, default_excludes(tree.root()), {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  // Compares the native strings, because path equality ignores doubled slashes and would also
  // accept docs//a.tex.
  EXPECT_EQ((*found)[0].path.native(), tree.root().native() + "/docs/a.tex");
}

TEST(WalkInputs, NamesThatAreNotUtf8) {
  TempTree tree;
  tree.write("\xFF\xFE.tex");
  tree.write("dir\x80/b.tex");
  // The pattern holds a raw 0xFF byte, so names and patterns have to match as bytes, without being
  // decoded first.
  tree.write(".gitignore", "\xFF*\n");
  const auto matcher = default_excludes(tree.root());
  // Bytes order as unsigned values: 'd' comes before 0xFF, which would be negative as a signed
  // char.
  EXPECT_THAT(discover(tree, {""}, matcher), ElementsAre("dir\x80/b.tex", "\xFF\xFE.tex"));
  tree.mkdir(".git");
  EXPECT_THAT(discover(tree, {""}, matcher), ElementsAre("dir\x80/b.tex"));
}

TEST(WalkInputs, SpecialFilesInPlaceOfIgnoreFilesAreSkipped) {
  TempTree tree;
  // Opening a FIFO for reading blocks until a writer appears, so a walker that opened this one
  // would hang.
  ASSERT_EQ(::mkfifo(tree.path(".gitignore").c_str(), 0600), 0);
  tree.mkdir(".ignore");
  // Needed so that the .gitignore is considered at all.
  tree.mkdir(".git");
  tree.write("a.tex");
  EXPECT_THAT(discover(tree, {""}, default_excludes(tree.root())), ElementsAre("a.tex"));
}

TEST(WalkInputs, UnreadableDirectoryFailsTheScan) {
  // Permission bits do not stop the superuser, so the walk would succeed and the test would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every directory";
  TempTree tree;
  tree.write("docs/locked/a.tex");
  ASSERT_EQ(::chmod(tree.path("docs/locked").c_str(), 0), 0);
  // The mode is restored right after the walk, before an assertion can leave the test, because
  // TempTree's destructor must be able to empty the directory.
  auto found = walk_inputs({tree.path("docs")}, default_excludes(tree.root()), {});
  ::chmod(tree.path("docs/locked").c_str(), 0700);
  ASSERT_FALSE(found);
  const auto& failed = std::get<ScanFailed>(found.error());
  // The failure carries the input being walked, while the message names the directory that could
  // not be read.
  EXPECT_EQ(failed.path, tree.path("docs"));
  EXPECT_EQ(failed.message,
            "cannot read directory " + tree.path("docs/locked").native() + ": Permission denied");
}

} // namespace
} // namespace quorvel::discovery

/*
 * Checks how exclude patterns are built into a matcher and applied to paths. Building takes a
 * root, the patterns and optionally a working directory, and gives either a matcher or the first
 * pattern that was refused. Paths are then made relative to the root before matching, which is
 * what lets an anchored pattern such as `/out/` work. Two questions are asked of the result:
 * `exclude_filter` answers true when an entry is to be kept, while `match_file_or_parents` also
 * lets a directory above a file decide.
 */
#include "discovery/exclude_matcher.hpp"

#include <gtest/gtest.h>

namespace quorvel::discovery {
namespace {

ExcludeMatcher build(const std::string& root, const std::vector<std::string>& patterns,
                     const std::string& working_dir = {}) {
  auto matcher = build_exclude_matcher(root, patterns, working_dir);
  EXPECT_TRUE(matcher);
  // A failed EXPECT_TRUE does not leave the function, so the result is tested again before it is
  // dereferenced.
  return matcher ? std::move(*matcher) : ExcludeMatcher{};
}

TEST(BuildExcludeMatcher, NoPatternsGiveNoMatcher) {
  const auto matcher = build_exclude_matcher("/proj", {});
  ASSERT_TRUE(matcher);
  EXPECT_FALSE(matcher->patterns);
  EXPECT_FALSE(matcher->force_exclude);
  // True means keep: with no patterns even `.git` stays, as nothing is excluded by default.
  EXPECT_TRUE(exclude_filter(*matcher, "/proj/.git", true));
}

TEST(BuildExcludeMatcher, TheFirstRefusedPatternIsTheError) {
  // Both `[bad` and the trailing backslash of the third pattern are invalid; the error must name
  // the earlier one.
  const auto matcher = build_exclude_matcher("/proj", {"build/", "[bad", "also\\"});
  ASSERT_FALSE(matcher);
  EXPECT_EQ(matcher.error().pattern, "[bad");
  EXPECT_EQ(exclude_pattern_error_text(matcher.error()),
            "invalid exclude pattern `[bad`: unclosed character class; missing `]`");
}

TEST(ExcludePatterns, PathsAreMadeRelativeToTheRoot) {
  const struct {
    std::string root;
    std::string path;
    std::string expected;
  } cases[] = {
      {"/proj", "./a/b.tex", "a/b.tex"},
      {"/proj", "/proj/a/b.tex", "a/b.tex"},
      {"/proj", "/proj", ""},
      {"/proj", "/project/a.tex", "/project/a.tex"}, // not under the root: a prefix of bytes only
      {"/proj", "/other/x.tex", "/other/x.tex"},
      {"/proj", "a//b/./c.tex", "a/b/c.tex"},
      {"/proj/", "/proj/a.tex", "a.tex"},
      {"./sub", "sub/x.tex", "x.tex"},
      {"./sub", "./sub/x.tex", "x.tex"},
      {".", "./x.tex", "x.tex"},
      {"/", "/etc/x.tex", "etc/x.tex"},
  };
  for (const auto& c : cases) {
    // The pattern plays no part in the results. It is there because an empty list would leave
    // `patterns` unset.
    const auto matcher = build(c.root, {"x"});
    EXPECT_EQ(matcher.patterns->relative_to_root(c.path), c.expected) << c.root << " " << c.path;
  }
}

TEST(ExcludePatterns, RelativePathsFollowTheWorkingDirectory) {
  // The configuration lives in /proj; the program runs in /proj/sub.
  const auto matcher = build("/proj", {"/sub/gen/"}, "/proj/sub");
  const auto& patterns = *matcher.patterns;
  // Taken from /proj/sub, `./gen/x.tex` is /proj/sub/gen/x.tex, which leaves `sub/gen/x.tex` below
  // the root /proj.
  EXPECT_EQ(patterns.relative_to_root("./gen/x.tex"), "sub/gen/x.tex");
  EXPECT_EQ(patterns.relative_to_root("../a.tex"), "a.tex");
  EXPECT_EQ(patterns.relative_to_root("/proj/sub/a.tex"), "sub/a.tex");
  EXPECT_FALSE(exclude_filter(matcher, "./gen", true));
  // This becomes `sub/other/gen`, which the anchored `/sub/gen/` does not match.
  EXPECT_TRUE(exclude_filter(matcher, "./other/gen", true));
  // A relative root is taken from the working directory as well.
  const auto relative_root = build("cfg", {"/build/"}, "/proj");
  EXPECT_EQ(relative_root.patterns->relative_to_root("/proj/cfg/build"), "build");
  EXPECT_FALSE(exclude_filter(relative_root, "cfg/build", true));
}

TEST(ExcludeFilter, TestsTheEntryAloneWithItsOwnType) {
  const auto matcher = build("/proj", {".git/", "/out/", "*.bak.tex", "!keep.bak.tex"});
  EXPECT_FALSE(exclude_filter(matcher, "./.git", true));
  EXPECT_TRUE(exclude_filter(matcher, "./.git", false)); // a file or a link named .git stays
  EXPECT_FALSE(exclude_filter(matcher, "/proj/deep/er/.git", true));
  EXPECT_FALSE(exclude_filter(matcher, "/proj/out", true));
  EXPECT_TRUE(exclude_filter(matcher, "/proj/x/out", true));
  EXPECT_FALSE(exclude_filter(matcher, "x/a.bak.tex", false));
  // `*.bak.tex` matches this name too, but the later `!keep.bak.tex` decides.
  EXPECT_TRUE(exclude_filter(matcher, "x/keep.bak.tex", false));
  // Outside the root only unanchored patterns can match.
  EXPECT_FALSE(exclude_filter(matcher, "/elsewhere/.git", true));
  EXPECT_TRUE(exclude_filter(matcher, "/elsewhere/out", true));
}

TEST(ExcludePatterns, NamedFilesAreTestedWithTheirParents) {
  const auto matcher = build("/proj", {"build/", "gen/*", "!gen/keep.tex", "*.tmp.tex"});
  const auto& patterns = *matcher.patterns;
  // `build/` matches directories only, so the file itself cannot match; the answer comes from its
  // parent `build`.
  EXPECT_EQ(patterns.match_file_or_parents("build/x.tex"), IgnoreMatch::Ignore);
  EXPECT_EQ(patterns.match_file_or_parents("/proj/a/build/b/x.tex"), IgnoreMatch::Ignore);
  EXPECT_EQ(patterns.match_file_or_parents("gen/keep.tex"), IgnoreMatch::Whitelist);
  EXPECT_EQ(patterns.match_file_or_parents("gen/other.tex"), IgnoreMatch::Ignore);
  EXPECT_EQ(patterns.match_file_or_parents("docs/a.tmp.tex"), IgnoreMatch::Ignore);
  EXPECT_EQ(patterns.match_file_or_parents("docs/a.tex"), IgnoreMatch::None);
  EXPECT_EQ(patterns.match_file_or_parents("a.tex"), IgnoreMatch::None);
  // A file outside the root is matched as it is, without failing.
  EXPECT_EQ(patterns.match_file_or_parents("/elsewhere/build/x.tex"), IgnoreMatch::Ignore);
  EXPECT_EQ(patterns.match_file_or_parents("/x.tex"), IgnoreMatch::None);
  EXPECT_EQ(patterns.match_file_or_parents("../x.tex"), IgnoreMatch::None);
}

} // namespace
} // namespace quorvel::discovery

// Choosing and applying fixes to one text and across files.
#include "linter/fix.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter::fix {
namespace {

// The defaults make a deletion in the fix's own file. The parameters put the range first, while
// FixEdit itself takes content, path, start and end.
FixEdit edit(std::size_t start, std::size_t end, std::string content = "",
             std::optional<std::string> path = std::nullopt) {
  return FixEdit{std::move(content), std::move(path), start, end};
}

// Builds a fix of several edits, which `Fix::replace` cannot do.
Fix safe(std::vector<FixEdit> edits) {
  return Fix::safe(std::move(edits), "fix");
}

// Fixes are taken by the start of their span, and those with equal starts in list order; each is
// applied or skipped as a whole. With an insertion at 5 listed before a replacement of 3..8, the
// replacement is taken first and the insertion falls inside it, giving `012X89`. Ranges that
// merely touch do not conflict: replacing 3..7 and inserting at 7 gives `012X+789`. The text has
// 10 bytes, so an edit may end at 10 but not at 11.
TEST(ApplyFixes, ChoosesNonConflictingFixes) {
  const std::string text = "0123456789";
  const struct {
    const char* name;
    std::vector<Fix> fixes;
    std::string expected;
    // These count fixes, not edits: two touching edits of one fix count as one applied.
    std::size_t applied, skipped;
  } cases[] = {
      {"no fixes", {}, text, 0, 0},
      {"the first of two fixes of one range wins",
       {Fix::replace(2, 4, "a", "x"), Fix::replace(2, 4, "b", "x")},
       "01a456789",
       1,
       1},
      {"a replacement and an insertion at its end both apply",
       {Fix::replace(3, 7, "X", "x"), Fix::replace(7, 7, "+", "x")},
       "012X+789",
       2,
       0},
      {"the smaller span start is accepted first",
       {Fix::replace(5, 5, "+", "x"), Fix::replace(3, 8, "X", "x")},
       "012X89",
       1,
       1},
      {"insertions at one offset keep finding order",
       {Fix::replace(5, 5, "a", "x"), Fix::replace(5, 5, "b", "x")},
       "01234ab56789",
       2,
       0},
      {"a fix whose own edits overlap is skipped",
       {safe({edit(1, 4, "a"), edit(3, 5, "b")})},
       text,
       0,
       1},
      {"touching edits of one fix apply",
       {safe({edit(4, 6, "b"), edit(1, 4, "a")})},
       "0ab6789",
       1,
       0},
      {"an edit past the end is skipped, one ending at the end applies",
       {Fix::replace(8, 11, "x", "x"), Fix::replace(8, 10, "END", "x")},
       "01234567END",
       1,
       1},
      {"an edit that ends before it starts is skipped", {safe({edit(5, 4, "x")})}, text, 0, 1},
      {"a fix without edits is skipped", {safe({})}, text, 0, 1},
      {"a fix with an edit in another file is skipped whole",
       {safe({edit(0, 1, "a"), edit(0, 1, "b", "other.tex")})},
       text,
       0,
       1},
      {"a deletion", {Fix::replace(0, 10, "", "x")}, "", 1, 0},
      {"unsafe fixes are neither applied nor counted",
       {Fix::replace_unsafe(0, 1, "u", "x"), Fix::replace(1, 2, "s", "x")},
       "0s23456789",
       1,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument admits unsafe fixes. When it is false they appear in neither count, so the
    // two need not add up to the number of fixes.
    const FixResult result = apply_fixes(text, c.fixes, false);
    EXPECT_EQ(result.text, c.expected);
    EXPECT_EQ(result.applied, c.applied);
    EXPECT_EQ(result.skipped, c.skipped);
  }
  const FixResult unsafe = apply_fixes(text, {Fix::replace_unsafe(0, 1, "u", "x")}, true);
  EXPECT_EQ(unsafe.text, "u123456789");
  EXPECT_EQ(unsafe.applied, 1u);
}

// Offsets are bytes. Here 1 and 3 are character boundaries and 2 is not, so 1..3 can be replaced,
// while an edit that starts, ends or inserts at 2 is skipped. The byte FF never occurs in UTF-8,
// so content holding it is refused even where the range is valid.
TEST(ApplyFixes, NeverWritesBrokenUtf8) {
  const std::string text = "a\xC3\xA9z"; // "aéz": é is bytes 1 and 2
  const struct {
    const char* name;
    Fix fix;
    bool applies;
  } cases[] = {
      {"start inside a character", Fix::replace(2, 3, "", "x"), false},
      {"end inside a character", Fix::replace(1, 2, "", "x"), false},
      {"whole character", Fix::replace(1, 3, "e", "x"), true},
      {"insertion inside a character", Fix::replace(2, 2, "x", "x"), false},
      {"content that is not UTF-8", Fix::replace(0, 1, "\xFF", "x"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixResult result = apply_fixes(text, {c.fix}, false);
    EXPECT_EQ(result.applied, c.applies ? 1u : 0u);
    EXPECT_EQ(result.skipped, c.applies ? 0u : 1u);
    if (!c.applies) {
      // A skipped fix must leave the text byte for byte as it was.
      EXPECT_EQ(result.text, text);
    }
  }
}

// An edit without a path goes to the candidate's own file, one with a path to the file it names.
// The first fix changes all three files and is counted once.
TEST(ApplyCrossFileFixes, PlansEditsPerTargetFile) {
  const std::unordered_map<std::string, std::string> files = {
      {"main.tex", "main text"}, {"ch/one.tex", "chapter one"}, {"ch/two.tex", "chapter two"}};
  const std::vector<CrossFileCandidate> candidates = {
      // Renames in two other files and its own.
      {"main.tex", safe({edit(0, 4, "MAIN"), edit(8, 11, "ONE", "ch/one.tex"),
                         edit(8, 11, "TWO", "ch/two.tex")})},
      // Conflicts with the first fix in ch/one.tex.
      {"ch/two.tex", safe({edit(8, 11, "1", "ch/one.tex")})},
      // Names a file that is not among the given ones.
      {"main.tex", safe({edit(0, 1, "x", "elsewhere.tex")})},
      // Past the end of its target.
      {"main.tex", safe({edit(0, 20, "x", "ch/two.tex")})},
      {"main.tex", Fix::unsafe_({edit(5, 9, "TEXT", "main.tex")}, "unsafe")},
  };
  const CrossFileResult result = apply_cross_file_fixes(files, candidates, false);
  EXPECT_EQ(result.applied, 1u);
  // The skipped ones are the conflict over 8..11 in `ch/one.tex`, the unknown file, and the range
  // 0..20 in a text of 11 bytes. The unsafe candidate is not counted.
  EXPECT_EQ(result.skipped, 3u);
  const std::map<std::string, std::string> expected = {
      {"main.tex", "MAIN text"}, {"ch/one.tex", "chapter ONE"}, {"ch/two.tex", "chapter TWO"}};
  EXPECT_EQ(result.texts, expected);

  // Naming the candidate's own file works like leaving the path out: 5..9 of `main text` becomes
  // `TEXT`.
  const CrossFileResult with_unsafe = apply_cross_file_fixes(
      files, {{"main.tex", Fix::unsafe_({edit(5, 9, "TEXT", "main.tex")}, "unsafe")}}, true);
  EXPECT_EQ(with_unsafe.applied, 1u);
  EXPECT_EQ(with_unsafe.texts.at("main.tex"), "main TEXT");
  // Only changed files are returned, so the two chapters are absent although they were given.
  EXPECT_EQ(with_unsafe.texts.size(), 1u);
}

} // namespace
} // namespace quorvel::linter::fix

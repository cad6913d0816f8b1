// The branch paths of TeX conditionals.
#include "lint_support.hpp"
#include "linter/conditional.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter::conditional {
namespace {

using testing::parse;
using Path = BranchPath;

// Gives the first occurrence, so a needle must not appear earlier in the text, for instance within
// a command name. A missing needle fails the test but does not stop it, and the returned offset is
// then meaningless.
std::uint32_t offset_of(const std::string& text, std::string_view needle) {
  const auto pos = text.find(needle);
  EXPECT_NE(pos, std::string::npos) << needle;
  return static_cast<std::uint32_t>(pos);
}

// A path holds one pair for each open conditional: its number in the document and the number of
// its branch. `\iffoo` at 0 gives {0, 0}, `\else` turns it into {0, 1}, and `\fi` removes it.
TEST(Conditionals, ElseAndFiChangeTheBranch) {
  const std::string text = "\\iffoo A\\else B\\fi C";
  const auto parsed = parse(text);
  const ConditionalBranches branches = branch_points(parsed.root());
  ASSERT_EQ(branches.points().size(), 3u);
  EXPECT_EQ(branches.points()[0], (ChangePoint{0, Path{{0, 0}}}));
  EXPECT_EQ(branches.points()[1], (ChangePoint{offset_of(text, "\\else"), Path{{0, 1}}}));
  EXPECT_EQ(branches.points()[2], (ChangePoint{offset_of(text, "\\fi"), Path{}}));
  // An offset takes the path of the last change point at or before it.
  EXPECT_EQ(branches.path_at(offset_of(text, "A")), (Path{{0, 0}}));
  EXPECT_EQ(branches.path_at(offset_of(text, "B")), (Path{{0, 1}}));
  EXPECT_EQ(branches.path_at(offset_of(text, "C")), Path{});
  EXPECT_TRUE(branches.mutually_exclusive(offset_of(text, "A"), offset_of(text, "B")));
  // `C` has an empty path, so nothing in it contradicts the branch of `A`, and both can be typeset
  // in one run.
  EXPECT_FALSE(branches.mutually_exclusive(offset_of(text, "A"), offset_of(text, "C")));
}

// Openers are numbered as they appear, not by depth: `\ifc` gets 2 although it is outermost again.
// `\or` starts a new branch just as `\else` does, and the inner `\fi` brings back the path of the
// outer conditional.
TEST(Conditionals, NestedOpenersCountInDocumentOrder) {
  const std::string text = "\\ifa x\\ifb y\\or z\\fi w\\fi \\ifc v\\fi";
  const auto parsed = parse(text);
  const ConditionalBranches branches = branch_points(parsed.root());
  EXPECT_EQ(branches.path_at(offset_of(text, "y")), (Path{{0, 0}, {1, 0}}));
  EXPECT_EQ(branches.path_at(offset_of(text, "z")), (Path{{0, 0}, {1, 1}}));
  EXPECT_EQ(branches.path_at(offset_of(text, "w")), (Path{{0, 0}}));
  EXPECT_EQ(branches.path_at(offset_of(text, "v")), (Path{{2, 0}}));
  // `x` and `z` agree on opener 0, and `x` says nothing about opener 1. `y` and `z` differ on
  // opener 1, which excludes one of them.
  EXPECT_FALSE(branches.mutually_exclusive(offset_of(text, "x"), offset_of(text, "z")));
  EXPECT_TRUE(branches.mutually_exclusive(offset_of(text, "y"), offset_of(text, "z")));
}

// `\fi` and `\else` without an opener have no branch to change. A conditional in the body of a
// definition is only stored there, so it does not split the text around the definition.
TEST(Conditionals, StrayBranchWordsAndDefinitionBodiesRecordNothing) {
  const struct {
    const char* text;
  } cases[] = {
      {"text \\fi more \\else"},
      {"\\newcommand{\\x}{\\ifx a b \\else c\\fi} text"},
      {"\\def\\y{\\iftrue a\\fi} text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse(c.text);
    EXPECT_TRUE(branch_points(parsed.root()).points().empty());
  }
}

} // namespace
} // namespace quorvel::linter::conditional

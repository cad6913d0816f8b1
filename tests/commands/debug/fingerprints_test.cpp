// The texts that the content and comment checks of `debug format` compare.
#include "commands/debug/fingerprints.hpp"

#include <gtest/gtest.h>

namespace quorvel::commands::debug {
namespace {

TEST(CommentTexts, CommentsInOrderWithoutTrailingWhiteSpace) {
  const struct {
    std::string text;
    std::string comments;
  } cases[] = {
      {"no comment here\n", ""},
      {"a % x  \n b %y\t\n%\n", "% x\n%y\n%"},
      // Every trailing White_Space character goes, ASCII or not; inner ones stay.
      {"%a b\u3000\u00a0\n", "%a b"},
      {"%last without break", "%last without break"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(comment_texts(c.text, false, false), c.comments) << c.text;
  }
}

TEST(CommentTexts, DroppingTrailingSpacesOfACommentChangesNothing) {
  EXPECT_EQ(comment_texts("a % note   \nb\n", false, false),
            comment_texts("a % note\nb\n", false, false));
  EXPECT_NE(comment_texts("a % note\nb\n", false, false), comment_texts("a\nb\n", false, false));
}

TEST(ParsedContent, TheNonTriviaTokensOfTheParse) {
  EXPECT_EQ(parsed_content("\\section{A}  % c\n\n  text here\n", false, false),
            "\\section{A}texthere");
  // The kind's flags steer the parse: `@` is a letter in a package.
  EXPECT_EQ(parsed_content("\\a@b c", true, false), "\\a@bc");
}

TEST(TrimTrailingWhiteSpace, KeepsEverythingUpToTheLastOtherCharacter) {
  EXPECT_EQ(trim_trailing_white_space(""), "");
  EXPECT_EQ(trim_trailing_white_space(" \t"), "");
  EXPECT_EQ(trim_trailing_white_space(" a \u2003b\u2029"), " a \u2003b");
}

} // namespace
} // namespace quorvel::commands::debug

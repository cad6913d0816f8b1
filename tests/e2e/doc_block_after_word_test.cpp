// Documentation prose whose block (a formula over several lines) is written right after a word,
// with no white space between them, keeps its lines. The layout started the block on a line of
// its own, apart from the word: `$$a` NL `b $` became `$` NL `$a` NL `b $`, where the first `$`
// no longer opens display math with the second, and the next run moved it again; after a word,
// the line break added a space before the formula.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct DocCase {
  std::string text;
  std::string kept; // in the output of every wrap mode and width
};

TEST(DocBlockAfterWord, ABlockWrittenRightAfterAWordStaysOnItsLine) {
  const DocCase cases[] = {
      // The text the fuzzer found, shortened.
      {"% Xn++ $$a\n% Text with $x$ and\n", "$$a\n% Text with $x$"},
      {"% See x$a\n% + b$ c\n", "x$a\n% + b$"},
      {"% Some text with a long line x$a\n% + b$ c and\n% more words.\n", "x$a\n% + b$"},
  };
  Sandbox tree;
  for (const DocCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, "a.dtx", wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << wrap << " " << width << ": " << c.text << " gave " << once;
      }
    }
  }
}

TEST(DocBlockAfterWord, ABlockAfterWhiteSpaceStartsItsLineAsBefore) {
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.dtx", "reflow", "80", "% See $a\n% + b$ c\n"),
            "% See\n% $a\n% + b$ c\n");
}

} // namespace
} // namespace quorvel::testing

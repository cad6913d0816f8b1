// A line of a documented source that starts with `%%`: the margin, then a comment. Docstrip
// treats such a line apart from documentation (a `%%` line is copied to the files it writes),
// so the documentation around it is not reflowed through it: the line keeps both characters, no
// space comes between them, and one like a guard (`%%<a`) never loses its first `%`.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(MarginCommentLine, ALineThatStartsWithTwoPercentSignsKeepsThem) {
  const std::string kept[] = {
      "%% a\n% text\n",
      "% text\n%% a\n% more text\n",
      "x\n\n%% a\n%<p>\\E\n",
      "x\n\n%%<a\n%<p>\\E\n",
      // The text the fuzzer found, shortened: the margin stands before the paragraph.
      "\n\n%%<\n%<>\\E\n",
  };
  Sandbox tree;
  for (const std::string& text : kept) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        EXPECT_EQ(format_twice(tree, "a.dtx", wrap, width, text), text)
            << wrap << " " << width << ": " << text;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

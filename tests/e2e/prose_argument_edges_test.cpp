// A prose argument too long for its line (a heading, a caption, a title) breaks between its
// words only. It used to put its text on lines of its own between the braces: the line break
// after the opening brace and the one before the closing brace are spaces in TeX, which moved a
// heading's or a caption's text to the right. An edge breaks only after a comment, where a line
// break adds no space.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(ProseArgumentEdges, ALongArgumentBreaksBetweenItsWordsOnly) {
  const std::string title = "A very long section title that goes on and on and on and on and on "
                            "and past the limit";
  Sandbox tree;
  for (const char* command : {"section", "caption", "title", "footnote"}) {
    const std::string text = "\\" + std::string(command) + "{" + title + "}\n";
    for (const char* wrap : kEveryWrap) {
      const std::string out = format_twice(tree, "a.tex", wrap, "80", text);
      // No white space at the edges, whatever the lines: the words of the title, in order.
      const std::string open = "\\" + std::string(command) + "{A very";
      EXPECT_EQ(out.rfind(open, 0), 0u) << wrap << ": " << out;
      EXPECT_NE(out.find("the limit}\n"), std::string::npos) << wrap << ": " << out;
    }
  }
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", "\\section{" + title + "}\n"),
            "\\section{A very long section title that goes on and on and on and on and on and\n"
            "  past the limit}\n");
  // A comment after the opening brace: the line break after it adds nothing. The closing brace
  // stays on the last line of the text.
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", "\\section{% note\n" + title + "}\n"),
            "\\section{% note\n"
            "  A very long section title that goes on and on and on and on and on and past\n"
            "  the limit}\n");
  // A comment at the end: the closing brace goes on a line of its own, the opening one keeps
  // the text.
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", "\\section{Title % note\n}\n"),
            "\\section{Title % note\n"
            "}\n");
}

} // namespace
} // namespace quorvel::testing

// An environment written inside a line of text (`a\begin{small}b\end{small}c`) was set as a
// block: its body on a line of its own, which adds a space at each end of it in the typeset
// text ("ab c" for "abc"). Such an environment keeps its text; blocks, lists and math written on
// one line are laid out as before.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(InlineEnvironment, AnEnvironmentInsideALineKeepsItsText) {
  const std::string text = "The word a\\begin{hl}b\\end{hl}c is red, and "
                           "foo\\begin{small}bar\\end{small}baz.\n";
  Sandbox tree;
  for (const char* name : {"a.tex", "a.sty"}) {
    for (const char* wrap : kEveryWrap)
      EXPECT_EQ(format_twice(tree, name, wrap, "80", text), text) << name << " " << wrap;
  }
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", "\\begin{center}Text\\end{center}\n"),
            "\\begin{center}\n  Text\n\\end{center}\n");
}

// Between words of its paragraph, on a line of its own or after a space, the body's edges are
// read inside a line of text as well: a line break there would be a space more.
TEST(InlineEnvironment, AnEnvironmentInsideRunningTextKeepsItsEdges) {
  struct Case {
    const char* input;
    const char* reflowed;
    const char* kept; // the environment as written, in every wrap mode; none for a block
  };
  const Case cases[] = {
      {"Some text \\begin{small}small\\end{small} more text.\n",
       "Some text \\begin{small}small\\end{small} more text.\n", "\\begin{small}small\\end{small}"},
      {"Some text\n\\begin{small}small\\end{small}\nmore text.\n",
       "Some text \\begin{small}small\\end{small} more text.\n", "\\begin{small}small\\end{small}"},
      {"\\begin{footnotesize}Small\\end{footnotesize} text starts the paragraph.\n",
       "\\begin{footnotesize}Small\\end{footnotesize} text starts the paragraph.\n",
       "\\begin{footnotesize}Small\\end{footnotesize}"},
      // Alone in its paragraph, the environment is a block as before.
      {"Text.\n\n\\begin{small}alone\\end{small}\n",
       "Text.\n\n\\begin{small}\n  alone\n\\end{small}\n", nullptr},
  };
  Sandbox tree;
  for (const Case& c : cases) {
    EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", c.input), c.reflowed) << c.input;
    if (c.kept == nullptr) continue;
    for (const char* wrap : kEveryWrap) {
      EXPECT_NE(format_twice(tree, "a.tex", wrap, "80", c.input).find(c.kept), std::string::npos)
          << c.input << " " << wrap;
    }
  }
}

} // namespace
} // namespace quorvel::testing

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

} // namespace
} // namespace quorvel::testing

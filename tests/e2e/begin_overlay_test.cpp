// A beamer overlay written right after `\begin{name}` (`\begin{frame}<2->`), with
// the options and title groups that directly follow it, stays on the `\begin` line as written
// instead of starting the body.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(BeginOverlay, AnOverlayStaysOnTheBeginLine) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"\\begin{frame}<2->[fragile]{Title}\nx\n\\end{frame}\n",
       "\\begin{frame}<2->[fragile]{Title}\n  x\n\\end{frame}\n"},
      {"\\begin{block}<+-| alert@+>{Title}\nz\n\\end{block}\n",
       "\\begin{block}<+-| alert@+>{Title}\n  z\n\\end{block}\n"},
      {"\\begin{itemize}<+->\n\\item A\n\\end{itemize}\n",
       "\\begin{itemize}<+->\n  \\item A\n\\end{itemize}\n"},
      {"\\begin{onlyenv}<2> % only then\nx\n\\end{onlyenv}\n",
       "\\begin{onlyenv}<2> % only then\n  x\n\\end{onlyenv}\n"},
  };
  Sandbox tree;
  for (const Case& c : cases) {
    for (const char* wrap : kEveryWrap)
      EXPECT_EQ(format_twice(tree, "slides.tex", wrap, "80", c.input), c.output)
          << c.input << " " << wrap;
  }
  // An unclosed overlay is none: it starts the body.
  EXPECT_EQ(
      format_twice(tree, "slides.tex", "reflow", "80", "\\begin{onlyenv}<2\nx\n\\end{onlyenv}\n"),
      "\\begin{onlyenv}\n  <2 x\n\\end{onlyenv}\n");
}

} // namespace
} // namespace quorvel::testing

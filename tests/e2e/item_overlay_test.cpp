// The overlay after an `\item` (`\item<2->[Label]<3>`) joins the label even when it is spread
// over white space and lines; one that no `>` closes, or that a comment cuts, is text of the
// item, and the items after it keep their own labels.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(ItemOverlay, SpreadUnclosedAndCutOverlaysInAList) {
  struct ItemOverlayCase {
    const char* input;
    const char* output;
  };
  const ItemOverlayCase cases[] = {
      {"\\begin{itemize}\n\\item < 2\n - > [Label]<3> spread\n\\item<2- text without a close\n"
       "\\item plain\n\\end{itemize}\n",
       "\\begin{itemize}\n  \\item< 2 - >[Label]<3> spread\n  \\item <2- text without a close\n"
       "  \\item plain\n\\end{itemize}\n"},
      {"\\begin{itemize}\n\\item <1-> % note\n  a\n\\item < 1 % cut\n -> b\n\\end{itemize}\n",
       "\\begin{itemize}\n  \\item<1-> % note\n        a\n  \\item < 1 % cut\n        -> b\n"
       "\\end{itemize}\n"},
  };
  Sandbox tree;
  for (const ItemOverlayCase& c : cases) {
    for (const char* wrap : kEveryWrap)
      EXPECT_EQ(format_twice(tree, "slides.tex", wrap, "80", c.input), c.output)
          << c.input << " " << wrap;
  }
}

} // namespace
} // namespace quorvel::testing

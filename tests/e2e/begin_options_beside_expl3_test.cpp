// Options written after `\begin{name}` go on the `\begin` line, and the body leaves them out. A
// first paragraph that expl3 code follows (a stray `\ExplSyntaxOn` or `\ProvidesExplClass` in a
// picture) is laid out segment by segment: under the preserve wrap mode those segments wrote the
// options a second time, as loose brackets or inside the picture's statement, so every run added
// a copy of them.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(BeginOptionsBesideExpl3, OptionsAreWrittenOnce) {
  const struct {
    std::string text;
    std::string formatted; // in every wrap mode
  } cases[] = {
      // Loose brackets before the switch, the `\end` on its line.
      {"\\begin{tikzpicture}[]\n\\ProvidesExplClass\\end{tikzpicture}\n",
       "\\begin{tikzpicture}[]\n  \\ProvidesExplClass\n\\end{tikzpicture}\n"},
      // The options inside the picture's first statement, with a comment after them.
      {"\\begin{tikzpicture}[x=32bp]% 4x3\n\\ExplSyntaxOn;\n\\end{tikzpicture}\n",
       "\\begin{tikzpicture}[x=32bp]% 4x3\n  \\ExplSyntaxOn;\n\\end{tikzpicture}\n"},
      {"\\begin{tikzpicture}[]\n\\ProvidesExplClass;\\end{tikzpicture}\n",
       "\\begin{tikzpicture}[]\n  \\ProvidesExplClass;\n\\end{tikzpicture}\n"},
  };
  const Sandbox tree;
  for (const auto& c : cases) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "doc.tex", wrap, "80", c.text), c.formatted) << wrap;
    }
  }
}

} // namespace
} // namespace quorvel::testing

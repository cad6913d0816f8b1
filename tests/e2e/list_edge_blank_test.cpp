// Blanks written at the edges of an argument list that may break (`\foo[a, b,c   ]`). They print
// only when the list stays on one line; broken, the list drops them. Counted in the width, a
// list that fitted without them was broken, and the next run, which found them gone, joined it
// again. Every width around the list's own keeps the first run's lines.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {

TEST(ListEdgeBlank, TheBlanksAtTheEdgesDoNotDecideTheBreak) {
  // Each text with the widths around its list's, with and without the blanks.
  const std::pair<std::string, std::vector<const char*>> cases[] = {
      {"\\foo[a, b,c" + std::string(20, ' ') + "]{x}\n", {"14", "15", "16", "25", "35", "36"}},
      {"\\foo[" + std::string(17, ' ') + "a, b,c]{x}\n", {"14", "15", "16", "25", "32", "33"}},
      {"text \\foo[ a, b,c ]{x} and more \\bar[  k=v, l=w  ]\n",
       {"20", "22", "23", "24", "25", "45", "46", "47", "48", "49", "50"}},
      {"\\includegraphics[   width=3cm, height=2cm   ]{f}\n",
       {"20", "30", "40", "41", "42", "43", "44", "46", "47", "48"}},
  };
  Sandbox tree;
  for (const auto& [text, widths] : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : widths)
        format_twice(tree, "a.tex", wrap, width, text);
    }
  }
}

} // namespace quorvel::testing

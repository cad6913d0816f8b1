// A `macrocode` block whose code switches to expl3 (`\ExplSyntaxOn` on its last line) got an
// empty line after `\begin{macrocode}`: the code before the switch was laid out with the line
// break that the block writes itself. docstrip copies that empty line into the files it
// generates.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(MacrocodeSyntaxOn, NoEmptyLineBeforeTheCode) {
  const char* const texts[] = {
      "%    \\begin{macrocode}\n"
      "\\foo\n"
      "\\ExplSyntaxOn\n"
      "%    \\end{macrocode}\n",
      "%    \\begin{macrocode}\n"
      "\\foo\n"
      "\\ExplSyntaxOn\n"
      "\\cs_new:Npn \\a {}\n"
      "\\ExplSyntaxOff\n"
      "%    \\end{macrocode}\n",
  };
  Sandbox tree;
  for (const char* text : texts) {
    for (const char* wrap : kEveryWrap)
      EXPECT_EQ(format_twice(tree, "a.dtx", wrap, "80", text), text) << wrap;
  }
}

} // namespace
} // namespace quorvel::testing

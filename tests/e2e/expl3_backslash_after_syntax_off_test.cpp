// A backslash that ends the line of `\ExplSyntaxOff` stays on that line. The expl3 layout puts
// the text after a switch of syntax on a line of its own; a backslash that holds the line break
// after it (or stands alone before one) went onto a line of its own too. TeX reads the same
// tokens either way, but elsewhere the formatter keeps such a backslash at the end of its line.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct BackslashCase {
  std::string text;
  std::string expected; // in every file kind, wrap mode and width
};

TEST(Expl3BackslashAfterSyntaxOff, TheBackslashStaysAtTheEndOfItsLine) {
  const BackslashCase cases[] = {
      // The text the fuzzer found.
      {"\\ExplSyntaxOff \\\n\\ExplSyntaxOn\n", "\\ExplSyntaxOff \\\n\\ExplSyntaxOn\n"},
      // After code, and before more code.
      {"\\ExplSyntaxOn\n\\a:n {x}\n\\ExplSyntaxOff \\\n\\ExplSyntaxOn\n\\b:n {y}\n",
       "\\ExplSyntaxOn\n\\a:n { x }\n\\ExplSyntaxOff \\\n\\ExplSyntaxOn\n\\b:n { y }\n"},
      // A lone backslash before an empty line (the lexer does not join it to the line break).
      {"\\ExplSyntaxOn\n\\a:n {x}\n\\ExplSyntaxOff\t \\\n\n\\ExplSyntaxOn\n\\b:n {y}\n",
       "\\ExplSyntaxOn\n\\a:n { x }\n\\ExplSyntaxOff \\\n\n\\ExplSyntaxOn\n\\b:n { y }\n"},
      // Text with backslashes at its line ends between the two switches.
      {"\\ExplSyntaxOn\n\\a:n {x}\n"
       "\\ExplSyntaxOff \\\nHello \\\n\\ExplSyntaxOn \\\n"
       "\\b:n {y}\n\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n\\a:n { x }\n"
       "\\ExplSyntaxOff \\\nHello \\\n\\ExplSyntaxOn \\\n"
       "\\b:n { y }\n\\ExplSyntaxOff\n"},
      // A `\\` after the switch is no line end of that kind: it starts the next line, as text
      // after the switch does.
      {"\\ExplSyntaxOn\n\\a:n {x}\n\\ExplSyntaxOff \\\\\n\\ExplSyntaxOn\n\\b:n {y}\n",
       "\\ExplSyntaxOn\n\\a:n { x }\n\\ExplSyntaxOff\n\\\\\n\\ExplSyntaxOn\n\\b:n { y }\n"},
  };
  Sandbox tree;
  for (const char* kind : {"a.tex", "a.sty", "a.dtx"}) {
    for (const BackslashCase& c : cases) {
      for (const char* wrap : kEveryWrap) {
        for (const char* width : {"20", "80"}) {
          EXPECT_EQ(format_twice(tree, kind, wrap, width, c.text), c.expected)
              << kind << " " << wrap << " " << width << ": " << c.text;
        }
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

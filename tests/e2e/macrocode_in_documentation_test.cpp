// A macrocode environment inside an environment of documentation (each line of both starts with
// the margin). Its body is code, and doc reads its end only as `%    \end{macrocode}`, after
// exactly four spaces: the documentation's layout must not indent its lines, or move the text
// after its `\begin` onto a line of its own with a margin (a comment there). Both keep their
// text in every wrap mode.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(MacrocodeInDocumentation, KeepsItsLinesAndTheirIndentation) {
  const std::string kept[] = {
      "% \\begin{macro}{\\x}\n%    \\begin{macrocode}\n%    \\end{macrocode}\n% \\end{macro}\n",
      "% \\begin{macro}{\\x}\n%    \\begin{macrocode}e>\n%    \\end{macrocode}\n% \\end{macro}\n",
      "% \\begin{itemize}\n%    \\begin{macrocode}e>\n%    \\end{macrocode}\n% \\end{itemize}\n",
      "% \\begin{macro}{\\x}\r\n%    \\begin{macrocode}\r\n%    \\end{macrocode}\r\n"
      "% \\end{macro}\r\n",
      // The text the fuzzer found.
      "% \\begin{macro}{\\x}\n%    \\begin{macrocode}e>\n%    \\end{macrocode}\n"
      "% Text with $x$ and \\verb|v|.\n% \\end{macro}\n",
  };
  Sandbox tree;
  for (const std::string& text : kept) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.dtx", wrap, "80", text), text) << wrap << ": " << text;
    }
  }
}

} // namespace
} // namespace quorvel::testing

// A bracket group written right after `\begin{name}`, which the parser leaves in the body when no
// brace group follows it, stays on the `\begin` line: a float's placement, a list's options, a
// theorem's title, a frame's options. It was moved into the body, on a line of its own or in
// front of the body's first words, which also puts a space between the environment and what
// it may read as its optional argument.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(BeginLineOptions, AGroupWrittenAfterTheNameStaysThere) {
  const std::string text = "\\begin{figure}[htbp]\n"
                           "\\centering\n"
                           "\\end{figure}\n"
                           "\\begin{itemize}[noitemsep]\n"
                           "\\item a\n"
                           "\\end{itemize}\n"
                           "\\begin{theorem}[Pythagoras]\n"
                           "Text.\n"
                           "\\end{theorem}\n"
                           "\\begin{enumerate}[label=(\\alph*)] % c\n"
                           "\\item a\n"
                           "\\end{enumerate}\n"
                           "\\begin{frame}[fragile]\n"
                           "\\frametitle{Code}\n"
                           "\\end{frame}\n";
  const std::string formatted = "\\begin{figure}[htbp]\n"
                                "  \\centering\n"
                                "\\end{figure}\n"
                                "\\begin{itemize}[noitemsep]\n"
                                "  \\item a\n"
                                "\\end{itemize}\n"
                                "\\begin{theorem}[Pythagoras]\n"
                                "  Text.\n"
                                "\\end{theorem}\n"
                                "\\begin{enumerate}[label=(\\alph*)] % c\n"
                                "  \\item a\n"
                                "\\end{enumerate}\n"
                                "\\begin{frame}[fragile]\n"
                                "  \\frametitle{Code}\n"
                                "\\end{frame}\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap)
    EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", text), formatted) << wrap;
}

TEST(BeginLineOptions, ALongGroupBreaksOnlyAtItsOwnSpaces) {
  const std::string text = "\\begin{tcbraster}[raster halign=center, raster valign=top, "
                           "raster columns=3, raster equal height=rows] x\n"
                           "\\end{tcbraster}\n";
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", text),
            "\\begin{tcbraster}[raster halign=center, raster valign=top, raster columns=3,\n"
            "  raster equal height=rows]\n"
            "  x\n"
            "\\end{tcbraster}\n");
  // After a space the group is the body's, as written.
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80",
                         "\\begin{itemize} [x]\n\\item a\n\\end{itemize}\n"),
            "\\begin{itemize}\n  [x]\n  \\item a\n\\end{itemize}\n");
}

} // namespace
} // namespace quorvel::testing

// Text between dollars in a definition or in a TikZ path is often no formula: a macro's
// parameter delimiters (`\def\SVN $#1${...}`), the text of a version-control keyword, an
// argument handed to another program, a test on the next token (`\ifx-#1`), TikZ's coordinate
// calculations (`($(b)!0.5!(c-|d)$)`). The math layout's spacing changed what TeX reads there:
// the SVN macros stopped with a runaway argument, and TikZ with "File ended while scanning use
// of \tikz@next". Such text keeps its characters; formulas of the running text are still spaced.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(MathInMacroCode, DollarsInDefinitionsAndPathsKeepTheirText) {
  const char* const kept[] = {
      "\\def\\SVN $#1${\\svn@$#1: $}\n",       "\\def\\vpe@parameters{-g $d $s}\n",
      "\\def\\x#1{$\\ifx-#1a\\else b\\fi$}\n", "\\def\\foo\\[#1\\]{x}\n",
      "\\newcommand\\diff{$x-y$}\n",
  };
  Sandbox tree;
  for (const char* text : kept) {
    for (const char* name : {"a.sty", "a.tex"}) {
      for (const char* wrap : kEveryWrap) {
        EXPECT_EQ(format_twice(tree, name, wrap, "80", text), text) << name << " " << wrap;
      }
    }
  }
  const std::string picture = "\\begin{tikzpicture}\n"
                              "  \\path (b) -- ($(b)!0.5!(c-|d)$);\n"
                              "  \\draw ($(a|-b)+(0,1)$) -- (1,1);\n"
                              "\\end{tikzpicture}\n"
                              "\n"
                              "Text $a-b$ and $x=y$.\n";
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", picture),
            "\\begin{tikzpicture}\n"
            "  \\path (b) -- ($(b)!0.5!(c-|d)$);\n"
            "  \\draw ($(a|-b)+(0,1)$) -- (1,1);\n"
            "\\end{tikzpicture}\n"
            "\n"
            "Text $a - b$ and $x = y$.\n");
}

// Only a definition command among the formula's own siblings (or its holder's) keeps it as
// written: one inside an earlier group, or after the formula, does not.
TEST(MathInMacroCode, OnlyADefinitionAmongTheSiblingsBeforeKeepsAFormula) {
  const struct {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"Text {\\def\\x{y}} then $a-b$.\n", "Text {\\def\\x{y}} then $a - b$.\n"},
      {"Text \\def\\x $#1$ {y} then $a-b$.\n", "Text \\def\\x $#1$ {y} then $a-b$.\n"},
      {"{\\def\\a{b}} \\def\\SVN $#1${x} and {\\def\\c{d}} $a-b$ {$c-d$}.\n",
       "{\\def\\a{b}} \\def\\SVN $#1${x} and {\\def\\c{d}} $a-b$ {$c-d$}.\n"},
      {"First $a-b$ then \\def\\x{y} and $c-d$.\n", "First $a - b$ then \\def\\x{y} and $c-d$.\n"},
      {"\\emph{$a-b$} {\\newcommand\\x{y}} \\emph{$c-d$} \\def\\y{z} \\emph{$e-f$}\n",
       "\\emph{$a - b$} {\\newcommand\\x{y}} \\emph{$c - d$} \\def\\y{z} \\emph{$e-f$}\n"},
  };
  Sandbox tree;
  for (const auto& c : cases) {
    EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "200", c.text), c.formatted) << c.text;
  }
}

} // namespace
} // namespace quorvel::testing

// deprecated-command, primitive-command, obsolete-environment, indented-docstrip-guard and
// blank-line-in-keyval.
#include "rules/rule_cases.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::check_cases;
using testing::single_finding;

TEST(DeprecatedCommand, FontSwitches) {
  // A case holds the input, the reported pieces of text in order, and the text after fixing; where
  // that equals the input, the finding has no applied fix. As an operand of `\let` or `\ifx` a
  // switch is reported but kept, since replacing it would change what is bound or compared. A
  // document that redefines `\rm` has made it its own, so nothing is reported. Inside `\mbox` math
  // is left again, so `\it` is fixed there while `\sl` beside it is not.
  check_cases("deprecated-command",
              {
                  {"{\\bf important}\n", {"\\bf"}, "{\\bfseries important}\n"},
                  {"{\\it a \\sc b}\n", {"\\it", "\\sc"}, "{\\itshape a \\scshape b}\n"},
                  {"\\let\\x\\rm \\ifx\\rm\\y\\fi \\let\\x=\\rm\n",
                   {"\\rm", "\\rm", "\\rm"},
                   "\\let\\x\\rm \\ifx\\rm\\y\\fi \\let\\x=\\rm\n"},
                  {"\\def\\rm{x}\n{\\rm a}\n", {}},
                  {"\\em \\bfseries \\textbf{x}\n", {}},
                  // In math the declarations are errors: reported, not fixed.
                  {"$x^{\\rm th}$ \\[\\bf v\\] $\\mbox{\\it a} {\\sl b}$ {\\bf y}\n",
                   {"\\rm", "\\bf", "\\it", "\\sl", "\\bf"},
                   "$x^{\\rm th}$ \\[\\bf v\\] $\\mbox{\\itshape a} {\\sl b}$ {\\bfseries y}\n"},
              });
  const Finding finding = single_finding("deprecated-command", "{\\bf x}\n");
  EXPECT_EQ(finding.message, "`\\bf` is deprecated; use `\\bfseries`");
  // Reading through `fix` requires that the finding carries one, which holds here because the
  // switch stands in plain text.
  EXPECT_EQ(finding.fix->applicability, Applicability::Safe);
  EXPECT_EQ(finding.fix->description, "Replace `\\bf` with `\\bfseries`");
}

TEST(PrimitiveCommand, PrimitivesWithLaTeXForms) {
  // `\sb` and `\sp` can be swapped for `_` and `^` one for one. `\over` stands between its
  // operands, so a fix would have to restructure the formula; it is only reported. The target of
  // `\let` is not a use, which leaves `\sb` as the one finding in that case, and a redefinition of
  // `\over` silences the rule for it.
  check_cases("primitive-command",
              {
                  {"$a \\over b$\n", {"\\over"}, "$a \\over b$\n"},
                  {"$x\\sb2 y\\sp3$\n", {"\\sb", "\\sp"}, "$x_2 y^3$\n"},
                  {"\\bgroup x\\egroup\n", {"\\bgroup", "\\egroup"}, "\\bgroup x\\egroup\n"},
                  {"\\let\\lower\\sb\n", {"\\sb"}, "\\let\\lower\\sb\n"},
                  {"\\newcommand{\\over}{x}\n$a \\over b$\n", {}},
              });
  // Implicit braces are the idiom of macro code.
  check_cases("primitive-command", {{"\\bgroup x\\egroup $a \\over b$\n", {"\\over"}}}, "pkg.sty");
  EXPECT_EQ(single_finding("primitive-command", "$a \\over b$\n").message,
            "`\\over` is a raw TeX primitive; use `\\frac{...}{...}`");
}

TEST(ObsoleteEnvironment, Eqnarray) {
  // The finding covers the braced name at `\begin`, but the fix has to rename both ends.
  // Mismatched names or a missing `\end` therefore leave the text alone. A tab inside braces
  // belongs to the cell and not to the row, so `{x&y}` does not block the fix. `mathtools` counts
  // because it loads `amsmath`.
  check_cases(
      "obsolete-environment",
      {
          {"\\usepackage{amsmath}\\begin{eqnarray} a &= b \\\\ c &= {x&y} \\end{eqnarray}\n",
           {"{eqnarray}"},
           "\\usepackage{amsmath}\\begin{align} a &= b \\\\ c &= {x&y} \\end{align}\n"},
          // A row with two tabs would move its third cell to a second column pair.
          {"\\usepackage{amsmath}\\begin{eqnarray} a &= b \\\\ c &=& d \\end{eqnarray}\n",
           {"{eqnarray}"},
           "\\usepackage{amsmath}\\begin{eqnarray} a &= b \\\\ c &=& d \\end{eqnarray}\n"},
          {"\\usepackage{mathtools}\\begin{eqnarray*} a \\end{eqnarray*}\n",
           {"{eqnarray*}"},
           "\\usepackage{mathtools}\\begin{align*} a \\end{align*}\n"},
          // Without a package that defines `align` the renamed environment would be
          // undefined: reported, not fixed.
          {"\\begin{eqnarray} a &=& b \\end{eqnarray}\n",
           {"{eqnarray}"},
           "\\begin{eqnarray} a &=& b \\end{eqnarray}\n"},
          {"\\begin{eqnarray*} a \\end{eqnarray}\n",
           {"{eqnarray*}"},
           "\\begin{eqnarray*} a \\end{eqnarray}\n"},
          {"\\begin{eqnarray} a\n", {"{eqnarray}"}, "\\begin{eqnarray} a\n"},
          {"\\begin{align} a \\end{align}\n", {}},
      });
  EXPECT_EQ(single_finding("obsolete-environment", "\\begin{eqnarray}\\end{eqnarray}").message,
            "`eqnarray` is obsolete; use `align`");
}

TEST(IndentedDocstripGuard, GuardsOutsideColumnZero) {
  // A tab counts as indentation just as a space does. Text before the percent sign makes the line
  // ordinary, and a guard without its closing `>` is not taken for one. The range runs from `%` to
  // `>` without the trailing text.
  check_cases("indented-docstrip-guard",
              {
                  {" %<*package>\nx\n\t%</package>\n", {"%<*package>", "%</package>"}},
                  {" %<*a> trailing\n", {"%<*a>"}},
                  {"%<*package>\nx\n%</package>\n", {}},
                  {"x %<*package>\n", {}},
                  {" %<*package\n", {}},
              },
              "example.dtx");
  // The extension is matched without regard to case, unlike in the missing-provides rule; other
  // files have no guards to check.
  check_cases("indented-docstrip-guard", {{" %<*package>\n", {"%<*package>"}}}, "EXAMPLE.DTX");
  check_cases("indented-docstrip-guard", {{" %<*package>\n", {}}}, "example.tex");
  EXPECT_EQ(single_finding("indented-docstrip-guard", " %<*a>\n", "a.dtx").message,
            "docstrip guards are recognized only at column zero");
}

TEST(BlankLineInKeyval, TopLevelBlankLines) {
  check_cases("blank-line-in-keyval",
              {
                  {"\\hypersetup{colorlinks=true,\n\nlinkcolor=blue}\n",
                   {"\n\n"},
                   "\\hypersetup{colorlinks=true,\nlinkcolor=blue}\n"},
                  {"\\hypersetup{a,\n  \n  b}\n", {"\n  \n  "}, "\\hypersetup{a,\n  b}\n"},
                  {"\\hypersetup{a,\n\n\n  b,\n\nc}\n",
                   {"\n\n\n  ", "\n\n"},
                   "\\hypersetup{a,\n  b,\nc}\n"},
                  {"\\hypersetup{a,\r\n\r\nb}\r\n", {"\r\n\r\n"}, "\\hypersetup{a,\r\nb}\r\n"},
                  {"\\tikzset{aa/.style={draw,\n\nthick}}\n", {}},
                  {"\\usepackage[a,\n\nb]{x}\n", {}},
                  {"\\newcommand{\\hypersetup}[1]{}\n\\hypersetup{a,\n\nb}\n", {}},
                  {"\\hypersetup{a,\n\n", {}},
              });
  const Finding finding = single_finding("blank-line-in-keyval", "\\hypersetup{a,\n\nb}\n");
  // This is an error and not a warning, because the call fails when the document is typeset.
  EXPECT_EQ(finding.severity, Severity::Error);
  EXPECT_EQ(finding.message,
            "blank line in `\\hypersetup`'s key-value argument; the `\\par` aborts the call");
  EXPECT_EQ(finding.fix->applicability, Applicability::Safe);
}

} // namespace
} // namespace quorvel::linter

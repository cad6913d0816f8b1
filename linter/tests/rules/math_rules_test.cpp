// math-operator-name, redundant-script-braces, dollar-display-math and unclosed-math-delimiter.
#include "rules/rule_cases.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::check_cases;
using testing::single_finding;

// The cases fix where a name ends: `sinh` is reported whole and not as `sin`, while `since` and
// `sinx` are longer words and stay silent. A name in a subscript such as `x_{max}`, or already
// wrapped in `\mathrm`, `\operatorname` or `\text`, is left alone, and so is `$max(a,b)$` between
// text parentheses, although a plain `$lim(x)$` is reported.
TEST(MathOperatorName, BareNamesInMath) {
  check_cases("math-operator-name",
              {
                  {"$sin x$\n", {"sin"}, "$\\sin x$\n"},
                  {"$sinh x + cos x$\n", {"sinh", "cos"}, "$\\sinh x + \\cos x$\n"},
                  {"$since$ $sinx$\n", {}},
                  {"$x_{max}$ $\\mathrm{max}$ $\\operatorname{max}$ $\\text{sin}$\n", {}},
                  {"sin x in prose\n", {}},
                  {"$lim(x)$\n", {"lim"}, "$\\lim(x)$\n"},
                  {"($max(a,b)$) and ( $max(a,b)$ )\n", {}},
                  {"$\\sin x$\n", {}},
              });
  EXPECT_EQ(single_finding("math-operator-name", "$sin x$\n").message,
            "bare `sin` in math typesets as italic variables; use `\\sin`");
}

// Braces are reported only where the script reads the same without them. In `$y_{\alpha}b$`
// dropping them would give `\alphab`, another control word, so the case must stay silent, while a
// space or the closing `$` after the brace makes it reportable. The Greek letter in the last case
// is two bytes but one character, so it counts as a single token and the span is four bytes long.
TEST(RedundantScriptBraces, SingleTokenScripts) {
  check_cases("redundant-script-braces",
              {
                  {"$x^{2}$\n", {"{2}"}, "$x^2$\n"},
                  {"$x^{2} y$ $x^{2}\\cdot y$\n", {"{2}", "{2}"}, "$x^2 y$ $x^2\\cdot y$\n"},
                  {"$x^{2}-3$ $x^{2}+1$ $x^{ab}$\n", {}},
                  {"$y_{\\alpha}$ $y_{\\alpha} b$\n", {"{\\alpha}", "{\\alpha}"}},
                  {"$y_{\\alpha}b$ $y_{\\max}$ $x^{\\frac{1}{2}}$\n", {}},
                  {"$x_{\xCE\xB1}$\n", {"{\xCE\xB1}"}},
              });
  const Finding finding = single_finding("redundant-script-braces", "$x^{2}$\n");
  EXPECT_EQ(finding.severity, Severity::Hint);
  EXPECT_EQ(finding.fix->applicability, Applicability::Safe);
}

// The span is the opening `$$` alone, yet the fix has to rewrite both ends, which the expected
// text `\[a + b\]` proves.
TEST(DollarDisplayMath, PlainTeXDisplays) {
  check_cases("dollar-display-math", {
                                         {"$$a + b$$\n", {"$$"}, "\\[a + b\\]\n"},
                                         {"\\[a\\]\n", {}},
                                     });
  EXPECT_EQ(single_finding("dollar-display-math", "$$a$$\n").message,
            "`$$…$$` is plain-TeX display math; use `\\[…\\]`");
}

// Only openers are reported, so a lone `\]` is silent. A `$` that is a macro body, part of a
// column specification, expl3 code or delimiter text in a `\def` opens nothing. `\left` is judged
// within its formula: in `$a + \left( b$` the dollars match and only `\left` is reported, and
// outside math it is ignored.
TEST(UnclosedMathDelimiter, OpenersWithoutClosers) {
  check_cases("unclosed-math-delimiter", {
                                             {"Let $x = 1 be\n", {"$"}},
                                             {"\\newcommand{\\x}{$}\n", {}},
                                             {"\\begin{tabular}{>{$}l<{$}} a \\end{tabular}\n", {}},
                                             {"\\ExplSyntaxOn\n$\n\\ExplSyntaxOff\n", {}},
                                             {"\\[ x\n", {"\\["}},
                                             {"\\( x\n", {"\\("}},
                                             {"\\] alone\n", {}},
                                             {"$a + \\left( b$\n", {"\\left"}},
                                             {"\\left( x\n", {}},
                                             {"$a \\left( b \\right) c$\n", {}},
                                             {"\\def\\filedate$#1: #2${x}\n", {}},
                                         });
  EXPECT_EQ(single_finding("unclosed-math-delimiter", "\\[ x\n").message,
            "`\\[` has no matching `\\]` (unclosed display math)");
  EXPECT_EQ(single_finding("unclosed-math-delimiter", "\\( x\n").message,
            "`\\(` has no matching `\\)` (unclosed inline math)");
  EXPECT_EQ(single_finding("unclosed-math-delimiter", "a $ b\n").message,
            "`$` has no matching `$` (unclosed inline math)");
}

// The path ends in `.dtx`, so `rule_findings` passes true as the last argument of `lint`. The
// single `$` in the macrocode body would have no partner, and must still give no finding.
TEST(UnclosedMathDelimiter, MacrocodeBodiesAreTolerated) {
  check_cases("unclosed-math-delimiter",
              {{"%    \\begin{macrocode}\n$\n%    \\end{macrocode}\n", {}}}, "doc.dtx");
}

} // namespace
} // namespace quorvel::linter

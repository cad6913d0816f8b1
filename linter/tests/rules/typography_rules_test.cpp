// dash-length, ellipsis and times-variable.
#include "rules/rule_cases.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::check_cases;
using testing::RuleCase;
using testing::single_finding;

// Between numbers the whole run of dashes is the span and becomes `--`, whether it had one, three
// or four. Between words only `--` is reported, and only before a lowercase letter, so
// `Newton--Raphson` is silent; its expected text equals the source because no fix goes with it.
// Dates, signs and options are no ranges. Keys, lengths and drawings are skipped, also when nested
// as in `\label{a \textbf{1-2}}`. An overlay such as `<1-2>` is skipped after `\item` or
// `\begin{onlyenv}`, but checked after plain text.
TEST(DashLength, NumberRangesAndWordDashes) {
  check_cases("dash-length",
              {
                  {"See pages 5-10 here.\n", {"-"}, "See pages 5--10 here.\n"},
                  {"pages 5--10\n", {}},
                  {"pages 5---10 and 5----10\n", {"---", "----"}, "pages 5--10 and 5--10\n"},
                  {"A well--known result.\n", {"--"}, "A well--known result.\n"},
                  {"Newton--Raphson and well--Known\n", {}},
                  {"well-known and well---known\n", {}},
                  {"2020-01-15, -5, 5-, --verbose\n", {}},
                  {"\\cline{1-3} \\cmidrule(lr){2-3}\n", {}},
                  {"\\label{fig:1-3} \\texttt{a-1}\n", {}},
                  {"\\label{a \\textbf{1-2}}\n", {}},
                  {"\\begin{tikzpicture} 1-2 \\end{tikzpicture}\n", {}},
                  {"\\pgfmathsetmacro{\\x}{3-1}\n", {}},
                  {"\\item<1-2> x\n", {}},
                  {"\\begin{onlyenv}<2-3> x\\end{onlyenv}\n", {}},
                  {"a<1-2>\n", {"-"}},
                  {"$5-10$\n", {}},
                  {"% 5-10\n", {}},
              });
}

TEST(DashLength, MessagesAndSeverity) {
  const Finding hyphen = single_finding("dash-length", "pages 5-10\n");
  EXPECT_EQ(hyphen.message, "hyphen between numbers; use an en dash `--` for a number range");
  EXPECT_EQ(hyphen.severity, Severity::Warning);
  // This is an assertion because the next line reads through the optional fix, which must not
  // happen when it is empty.
  ASSERT_TRUE(hyphen.fix);
  EXPECT_EQ(hyphen.fix->applicability, Applicability::Unsafe);
  EXPECT_EQ(single_finding("dash-length", "5---10\n").message,
            "em dash between numbers; use an en dash `--` for a number range");
  const Finding words = single_finding("dash-length", "well--known\n");
  EXPECT_EQ(words.message, "en dash `--` between words; use a hyphen `-` for a compound or an em "
                           "dash `---` for a break");
  // The message leaves two choices, a hyphen or an em dash, so there is no single replacement to
  // offer.
  EXPECT_FALSE(words.fix);
}

// A run of three or more dots is one span, so five dots give one `\dots`; two dots are silent.
// When a letter follows, the fix adds a space, as `...and` would otherwise become the unknown
// command `\dotsand`. In math the neighbours choose the command: after `+` it is `\cdots`, even at
// the end of the formula, while after a comma or at the start it is `\ldots`.
TEST(Ellipsis, TextAndMath) {
  check_cases("ellipsis", {
                              {"Wait...\n", {"..."}, "Wait\\dots\n"},
                              {"...and\n", {"..."}, "\\dots and\n"},
                              {"so.....\n", {"....."}, "so\\dots\n"},
                              {"a.. b\n", {}},
                              {"a...b...c\n", {"...", "..."}, "a\\dots b\\dots c\n"},
                              {"$a_1 + ... + a_n$\n", {"..."}, "$a_1 + \\cdots + a_n$\n"},
                              {"$x_1, ..., x_n$\n", {"..."}, "$x_1, \\ldots, x_n$\n"},
                              {"$...n$\n", {"..."}, "$\\ldots n$\n"},
                              {"$a+...$\n", {"..."}, "$a+\\cdots$\n"},
                              {"\\DescribeMacro{...}\n", {}},
                              {"\\foreach \\i in {1,...,9} {x}\n", {}},
                              {"% ...\n", {}},
                              {"\\begin{verbatim}\n...\n\\end{verbatim}\n", {}},
                          });
}

TEST(Ellipsis, SafeInTextUnsafeInMath) {
  const Finding text = single_finding("ellipsis", "Wait...\n");
  EXPECT_EQ(text.message, "literal `...` ellipsis; use `\\dots`");
  ASSERT_TRUE(text.fix);
  EXPECT_EQ(text.fix->applicability, Applicability::Safe);
  EXPECT_EQ(text.fix->description, "Replace `...` with `\\dots`");
  // The math fix is unsafe, unlike the one in text: it has to pick between two commands from the
  // context, and here the `+` leads it to `\cdots`.
  const Finding math = single_finding("ellipsis", "$a + ... + b$\n");
  EXPECT_EQ(math.message, "literal `...` ellipsis; use `\\cdots` in math (`\\ldots` for lists, "
                          "`\\cdots` for operator chains)");
  ASSERT_TRUE(math.fix);
  EXPECT_EQ(math.fix->applicability, Applicability::Unsafe);
}

// The fix depends on the mode: text needs `$\times$` with its own dollars, while inside math the
// bare command is enough, and the digit after it cannot become part of its name. `0x12` is silent
// as a hexadecimal prefix, but the longer number in `00x12` makes the `x` a cross. Chains such as
// `3x3x3`, a capital `X`, a letter joined to the first number and label keys are silent.
TEST(TimesVariable, DigitsAroundAnX) {
  check_cases("times-variable", {
                                    {"A 640x200 image.\n", {"x"}, "A 640$\\times$200 image.\n"},
                                    {"$640x200$\n", {"x"}, "$640\\times200$\n"},
                                    {"0x12 3x x3 3x3x3 3X3 a3x3 \\ref{fig:3x3}\n", {}},
                                    {"00x12\n", {"x"}},
                                });
  const Finding finding = single_finding("times-variable", "3x3\n");
  EXPECT_EQ(finding.message,
            "literal `x` as a multiplication sign between numbers; use `\\times` for a cross");
  ASSERT_TRUE(finding.fix);
  EXPECT_EQ(finding.fix->description, "Replace `x` with `$\\times$`");
}

} // namespace
} // namespace quorvel::linter

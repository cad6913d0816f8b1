// abbreviation-spacing, missing-nonbreaking-space, space-before-command and swallowed-space.
#include "rules/rule_cases.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::check_cases;
using testing::single_finding;

TEST(AbbreviationSpacing, AbbreviationsAndAcronyms) {
  check_cases("abbreviation-spacing",
              {
                  {"methods, e.g. gradient descent\n", {" "}, "methods, e.g.\\ gradient descent\n"},
                  {"(e.g. this) and cf. that\n", {" ", " "}, "(e.g.\\ this) and cf.\\ that\n"},
                  {"e.g. Gradient, e.g., x\n", {}},
                  {"see e.g.\nthat\n", {}},
                  {"see.g. this\n", {}},
                  {"Smith et al. showed\n", {" "}, "Smith et al.\\ showed\n"},
                  {"the al. showed\n", {}},
                  {"the USA. Then\n", {"."}, "the USA\\@. Then\n"},
                  {"U.S.A. Then, J. Author, the USA. then\n", {}},
                  {"in the USA.\n", {}},
                  {"NASA? Yes. OK! Then\n", {"?", "!"}},
                  {"\\frenchspacing e.g. this \\nonfrenchspacing i.e. that\n", {" "}},
                  {"{\\frenchspacing} e.g. this\n", {}},
                  {"$e.g. x$ % e.g. y\n", {}},
              });
  const Finding finding = single_finding("abbreviation-spacing", "e.g. gradient\n");
  EXPECT_EQ(finding.message, "`e.g.` is an abbreviation, not a sentence end; use an interword "
                             "space `\\ ` (`e.g.\\ `) so TeX does not widen the gap");
  EXPECT_EQ(finding.fix->applicability, Applicability::Unsafe);
  // The acronym half has a message of its own, so it is checked apart from the one for `e.g.`
  // above.
  EXPECT_EQ(single_finding("abbreviation-spacing", "the USA. Then\n").message,
            "capital before sentence-ending punctuation suppresses intersentence spacing; use "
            "`\\@` (`Word\\@.`) to restore it");
}

// The whole run of spaces becomes one tie, so the two spaces before `\cite` are one span and one
// `~`. A single line break is reported too, but its expected text equals the source: applying the
// fixes must leave it unchanged. With a blank line, or nothing at all, before the command there is
// no word to tie it to.
TEST(MissingNonbreakingSpace, SpacesBeforeReferences) {
  check_cases(
      "missing-nonbreaking-space",
      {
          {"Figure \\ref{x}\n", {" "}, "Figure~\\ref{x}\n"},
          {"see  \\cite{k} and \\eqref{e}\n", {"  ", " "}, "see~\\cite{k} and~\\eqref{e}\n"},
          {"Figure~\\ref{x}, (\\ref{x}), \\autoref{x}, by \\textcite{k}\n", {}},
          {"Figure\n\\ref{x}\n", {"\n"}, "Figure\n\\ref{x}\n"},
          {"Figure\n\n\\ref{x}\n", {}},
          {"\\ref{x}\n", {}},
      });
  EXPECT_EQ(single_finding("missing-nonbreaking-space", "Figure \\ref{x}\n").message,
            "missing non-breaking space before `\\ref`; use a tie `~` so the reference stays on "
            "the same line");
}

// The fix deletes the whole run of spaces before the command. For `\label` the space after it
// matters: `word \label{x} more` has a gap on both sides, and one remains after the fix, but
// before a full stop the rule is silent. The rule needs a word in front, so spaces that start the
// text or follow `{}` are left alone, as is math.
TEST(SpaceBeforeCommand, FootnotesIndexesAndLabels) {
  check_cases("space-before-command",
              {
                  {"word \\footnote{x}\n", {" "}, "word\\footnote{x}\n"},
                  {"word   \\footnotemark more\n", {"   "}, "word\\footnotemark more\n"},
                  {"word \\label{x} more\n", {" "}, "word\\label{x} more\n"},
                  {"word \\index{x}\n", {" "}},
                  {"word \\label{x}.\n", {}},
                  {"  \\footnote{x}\n", {}},
                  {"{} \\footnote{x}\n", {}},
                  {"$a \\label{x}$\n", {}},
              });
  EXPECT_EQ(single_finding("space-before-command", "word \\footnote{x}\n").message,
            "spurious space before `\\footnote`; delete it so no stray space is typeset before "
            "the command");
}

// TeX skips the spaces after a control word, so `\LaTeX is` prints without a gap. The span is that
// space, but the fix keeps it and puts `{}` in front, which ends the control word so that the
// space prints. Punctuation after the space, a line break, math and the unknown `\foo` give no
// finding, and neither does a logo joined to letters before it, as in `pdf\LaTeX is`.
TEST(SwallowedSpace, LogosBeforeWords) {
  check_cases("swallowed-space", {
                                     {"\\LaTeX is\n", {" "}, "\\LaTeX{} is\n"},
                                     {"\\TeX 3\n", {" "}},
                                     {"\\LaTeX . \\LaTeX{} is \\LaTeX\\ is pdf\\LaTeX is\n", {}},
                                     {"\\LaTeX\nis\n", {}},
                                     {"$\\TeX x$\n", {}},
                                     {"\\foo is\n", {}},
                                 });
  EXPECT_EQ(single_finding("swallowed-space", "\\LaTeX is\n").message,
            "`\\LaTeX` swallows the following space; add `{}` (`\\LaTeX{}`) or `\\ ` so it prints");
}

} // namespace
} // namespace quorvel::linter

// sectioning-level-jump, missing-required-argument and makeat-macro.
#include "rules/rule_cases.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::check_cases;
using testing::single_finding;

// Only steps down are judged, against the last unstarred heading: going back up is silent, and a
// text may start at any level. A starred heading does not fill a level, so `\subsubsection` after
// `\section` and `\subsection*` is still a jump. `\paragraph` right after `\section` is not
// reported. A sectioning command that is only named, as in `\let` or `\titleformat`, is no
// heading.
TEST(SectioningLevelJump, DownwardJumps) {
  check_cases(
      "sectioning-level-jump",
      {
          {"\\section{A}\n\\subsubsection{B}\n", {"\\subsubsection"}},
          {"\\documentclass{article}\n\\part{P}\n\\section{S}\n", {}},
          {"\\documentclass{article}\n\\part{P}\n\\subsection{S}\n", {"\\subsection"}},
          {"\\documentclass{book}\n\\part{P}\n\\section{S}\n", {"\\section"}},
          {"\\documentclass{ book }\n\\chapter{C}\n\\section{S}\n", {}},
          {"\\section{A}\\paragraph{x}\\subsection{B}\n", {}},
          {"\\section*{A}\n", {}},
          {"\\section{A}\\subsection*{B}\\subsubsection{C}\n", {"\\subsubsection"}},
          {"\\subsection{A}\n\\section{B}\n\\subsection{C}\n", {}},
          {"\\subsubsection{First}\n", {}},
          {"\\section{A}\n\\let\\chapter\\subsubsection\n\\titleformat{\\subsubsection}\n", {}},
      });
  EXPECT_EQ(
      single_finding("sectioning-level-jump", "\\section{A}\n\\subsubsection{B}\n").message,
      "`\\subsubsection` skips a sectioning level after `\\section` (expected `\\subsection`)");
  // The class decides which levels exist. In `book` a chapter lies between part and section, so
  // the message expects `\chapter`; the same headings in `article` are silent in the table above.
  EXPECT_EQ(
      single_finding("sectioning-level-jump", "\\documentclass{book}\n\\part{P}\n\\section{S}\n")
          .message,
      "`\\section` skips a sectioning level after `\\part` (expected `\\chapter`)");
}

// An argument counts as missing only where nothing could still supply it: at the closing `$`, the
// end of a text argument, a blank line, `&`, `\\` or the end of the text. Braces are not required,
// since TeX takes a single token as an argument: `\frac12` has its two, and `\textbf x` takes the
// `x`. In a definition, a bare group or the argument of an unknown command such as `\foo`, the
// bare name is accepted. `\renewcommand{\textbf}` in the same text also silences later uses of
// `\textbf`, though `\emph{\textbf}` is reported without it.
TEST(MissingRequiredArgument, OnlyAtHardBoundaries) {
  check_cases("missing-required-argument",
              {
                  {"$\\frac{1}$\n", {"\\frac"}},
                  {"\\emph{see \\textbf}\n", {"\\textbf"}},
                  {"$\\frac12$ $\\frac{1} 2$ \\textbf x\n", {}},
                  {"\\textbf\n\nx\n", {"\\textbf"}},
                  {"\\begin{tabular}{ll}\\textbf & b \\\\ \\textbf \\\\ \\end{tabular}\n",
                   {"\\textbf", "\\textbf"}},
                  {"x \\textbf", {"\\textbf"}},
                  {"\\newcommand{\\bold}{\\textbf}\n", {}},
                  {"\\let\\bold\\textbf\n", {}},
                  {"{\\textbf}\n", {}},
                  {"\\foo{\\textbf}\n", {}},
                  {"\\newcommand\\Cref{Chapter~\\ref}\n", {}},
                  {"\\DeclareOption*{x}\n", {}},
                  {"\\renewcommand{\\textbf}[1]{x}\n\\emph{\\textbf}\n", {}},
                  // A command named alone as an argument that is neither text nor math is a
                  // name, not a use; alone in a text argument it is typeset.
                  {"\\DescribeMacro{\\cite}%\n\\DescribeMacro{ \\footcite }\n", {}},
                  {"\\DescribeMacro{see \\cite}\n", {"\\cite"}},
                  {"\\textbf{\\cite}\n", {"\\cite"}},
              });
  // The wording depends on two counts. With one of two given it says `1 of its 2`; with none given
  // it names the total, and for a command that takes a single argument it drops the number.
  EXPECT_EQ(single_finding("missing-required-argument", "$\\frac{1}$\n").message,
            "`\\frac` is missing 1 of its 2 required arguments");
  EXPECT_EQ(single_finding("missing-required-argument", "$\\frac$\n").message,
            "`\\frac` is missing its 2 required arguments");
  EXPECT_EQ(single_finding("missing-required-argument", "\\emph{\\textbf}\n").message,
            "`\\textbf` is missing its required argument");
}

// The span is the whole name as written, although TeX would read just the part before `@` as the
// command. An `@` that does not belong to a name is left alone: the spacing command `\@` before a
// full stop, and the arguments of `\xymatrix` and `\ar`. Setting the category code of `@`, or
// defining a name that contains it, silences the rule for the text; the last case shows that a
// `\def` without `@` and a `\catcode` for another character do not.
TEST(MakeatMacro, SplitAtNames) {
  check_cases("makeat-macro", {
                                  {"\\my@command\n", {"\\my@command"}},
                                  {"\\@ifstar{a}{b}\n", {"\\@ifstar"}},
                                  {"NASA\\@. x\n", {}},
                                  {"\\xymatrix@R=1em{a} \\ar@{-->}[r]\n", {}},
                                  {"\\makeatletter\n\\my@command\n\\makeatother\n", {}},
                                  // Code read with `@` as a letter, which the lexer cannot see.
                                  {"\\catcode`\\@=11\n\\my@command\n", {}},
                                  {"\\catcode`@=11 \\my@command\n", {}},
                                  {"\\def\\pkg@a{x}\n\\my@command\n", {}},
                                  {"\\def\\@a{x}\n\\my@command\n", {}},
                                  {"\\def\\a{x}\\catcode`\\%=14 \\my@command\n", {"\\my@command"}},
                              });
  // A package file starts with `@` as a letter. `\makeatother` acts only inside the group, so
  // `\endgroup` makes `@` a letter again and the name after it is read whole. A rule that
  // remembered the last switch and ignored groups would report it.
  check_cases("makeat-macro", {{"\\begingroup\\makeatother\\endgroup \\my@command\n", {}}},
              "pkg.sty");
  EXPECT_EQ(single_finding("makeat-macro", "\\my@command\n").message,
            "`\\my@command` uses `@` in a macro name outside a `\\makeatletter` region; `@` is not "
            "a letter here, so this reads as `\\my` followed by the text `@command`");
}

} // namespace
} // namespace quorvel::linter

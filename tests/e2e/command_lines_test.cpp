// Lines that hold only commands (none of them declared inline) keep their own lines in every wrap
// mode: a figure's `\centering`, `\includegraphics`, `\caption` and `\label`, a preamble's
// `\usetikzlibrary` and `\makeatletter` lines, a `\vspace` between the lines of a paragraph.
// They were joined into running text where no block command (`\usepackage`, `\newcommand`, ...)
// stood on them. A line that leaves a definition waiting for what follows (`\def\foo`, then its
// parameters and body on the next line) is not such a line: it goes on with the next.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(CommandLines, LinesOfCommandsStayAsWritten) {
  const std::string document = "\\documentclass{book}\n"
                               "\\usetikzlibrary{calc}\n"
                               "\\usetikzlibrary{arrows}\n"
                               "\\makeatletter\n"
                               "\\def\\R{\\mathbb{R}}\n"
                               "\\let\\oldsection\\section\n"
                               "\\makeatother\n"
                               "\\begin{document}\n"
                               "\\input{chapter1}\n"
                               "\\input{chapter2}\n"
                               "\\begin{figure}\n"
                               "  \\centering\n"
                               "  \\includegraphics{x}\n"
                               "  \\caption{A caption}\n"
                               "  \\label{fig:x}\n"
                               "\\end{figure}\n"
                               "Words of a paragraph\n"
                               "\\vspace{1em}\n"
                               "and more words.\n"
                               "\\end{document}\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    for (const char* width : {"30", "80"}) {
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, width, document), document)
          << wrap << " " << width;
    }
  }
}

TEST(CommandLines, DefinitionsAndTheTokensTheyRead) {
  struct CommandLineCase {
    std::string text;
    std::string reflowed; // under reflow at width 80, in a package
  };
  const CommandLineCase cases[] = {
      // A command after a definition that has its arguments is a command of its own: the
      // `\newlength` line was joined to the `\newcommand` line before it.
      {"\\newcommand{\\a}{center}\n\\newlength{\\b}\n\\setlength{\\b}{1em}\n",
       "\\newcommand{\\a}{center}\n\\newlength{\\b}\n\\setlength{\\b}{1em}\n"},
      // `\def\foo` waits for its parameters and body: the next line goes on it.
      {"\\def\\foo\n  #1{\\hbox{#1}}\n\\relax\n", "\\def\\foo #1{\\hbox{#1}}\n\\relax\n"},
      {"\\let\\a\n\\b\n\\relax\n", "\\let\\a \\b\n\\relax\n"},
      // `\noexpand` read by `\let` reads nothing itself.
      {"\\let\\a=\\noexpand\n\\newtoks\\t\n", "\\let\\a=\\noexpand\n\\newtoks\\t\n"},
      // The body of a definition of a constructed name ends the definition.
      {"\\expandafter\\def\\csname x\\endcsname{y}\n\\relax\n",
       "\\expandafter\\def\\csname x\\endcsname{y}\n\\relax\n"},
  };
  Sandbox tree;
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(format_twice(tree, "a.sty", "reflow", "80", c.text), c.reflowed) << c.text;
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"})
        format_twice(tree, "a.sty", wrap, width, c.text);
    }
  }
}

// Commands that set words of running text (`\texttt`, `\LaTeX`, `\url`, ...) are words of the
// sentence: a line of them is filled with the rest of the paragraph.
TEST(CommandLines, ALineOfTextCommandsIsPartOfItsSentence) {
  const std::string text = "These bibstrings currently are\n"
                           "\\texttt{column,} \\texttt{line,} \\texttt{page,}\n"
                           "\\texttt{section,} and \\texttt{verse}, all used by\n"
                           "\\textsf{biblatex} styles, \\LaTeX{} and\n"
                           "\\url{https://ctan.org}\n"
                           "too.\n";
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", text),
            "These bibstrings currently are \\texttt{column,} \\texttt{line,} \\texttt{page,}\n"
            "\\texttt{section,} and \\texttt{verse}, all used by \\textsf{biblatex} styles,\n"
            "\\LaTeX{} and \\url{https://ctan.org} too.\n");
}

// A group written over several lines (a definition's body, where the parser builds no
// environments) keeps its lines under reflow too; they were joined as running text.
TEST(CommandLines, ABodyWrittenOverSeveralLinesKeepsThem) {
  const std::string text = "\\newcommand{\\twoitems}{%\n"
                           "  \\begin{itemize}\n"
                           "    \\item one\n"
                           "    \\item two\n"
                           "  \\end{itemize}\n"
                           "}\n";
  const std::string formatted = "\\newcommand{\\twoitems}{%\n"
                                "  \\begin{itemize}\n"
                                "  \\item one\n"
                                "  \\item two\n"
                                "  \\end{itemize}\n"
                                "}\n";
  Sandbox tree;
  for (const char* wrap : {"reflow", "stable"})
    EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", text), formatted) << wrap;
}

} // namespace
} // namespace quorvel::testing

// A paragraph that holds a command whose verbatim argument any character may delimit (as with
// `\verb`), written without that argument, before a construct that starts on the command's line
// and goes on past it, keeps its lines and its groups as written. The lexer
// found no closing delimiter on the command's line, and TeX stops there with an error; a group
// that goes on from that line onto the next (`\verb+x {a` NL `+ b}`) was laid out on one line,
// which gave the command a delimiter on the next run (`\verb+x {a +` and a stray `}`), and a
// line break that a layout put before the group moved the group off the command's line. The
// row and item layouts of tables and lists take the paragraph's rule too, and an environment
// whose `\begin` holds such a command keeps its text. A conditional is such a construct too. In
// expl3 code a paragraph with such a command among its own elements keeps its lines wherever the
// command's line ends.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct OpenVerbatimCase {
  std::string name; // the file name, which chooses the parse modes
  std::string text;
  std::string kept; // in the output of every wrap mode and width
};

TEST(OpenVerbatimParagraph, TheLinesAfterAVerbatimCommandWithoutItsArgumentStay) {
  const OpenVerbatimCase cases[] = {
      {"a.tex", "\\verb+x {a\n+ b}\n", "\\verb+x {a\n+ b}\n"},
      {"a.tex", "a \\verb+x \\textbf{a\n+ b} c\nd\n", "a \\verb+x \\textbf{a\n+ b}"},
      {"a.tex", "{\\verb+x {a\n+ b}}\n", "{\\verb+x {a\n+ b}}\n"},
      // After a formula that holds the command, and before one that goes on to the next line.
      {"a.tex", "$\\verb+x$ {a\n+ b}\n", "$\\verb+x$ {a\n+ b}\n"},
      {"a.tex", "a \\verb+x $a\n+ b$ c\nd\n", "a \\verb+x $a\n+ b$ c\nd\n"},
      // In the body of an environment, of a list and of a table.
      {"a.tex", "\\begin{center}\n  a \\verb+x {a\n+ b} c\n  d\n\\end{center}\n",
       "a \\verb+x {a\n+ b} c\n"},
      {"a.tex", "\\begin{itemize}\n\\item a \\verb+x {a\n+ b} c\n\\item d\n\\end{itemize}\n",
       "\\item a \\verb+x {a\n+ b} c\n"},
      {"a.tex", "\\begin{tabular}{ll}\na & \\verb+x {a\n+ b} \\\\\n\\end{tabular}\n",
       "a & \\verb+x {a\n+ b} \\\\\n"},
      // In the arguments of `\begin`, and with an environment on the command's line.
      {"a.tex", "\\begin{foo}{\\verb+x {a\n+ b}}\nbody\n\\end{foo}\n",
       "\\begin{foo}{\\verb+x {a\n+ b}}\n"},
      {"a.tex", "a \\verb+x \\begin{center}{a\n+ b}\\end{center} {a\n+ b}\n",
       "a \\verb+x \\begin{center}{a\n+ b}\\end{center} {a\n+ b}\n"},
      // A verbatim argument later on the line belongs to another command: a whole `\verb`, or
      // one after `\lstinline` (the first text a fuzzer found).
      {"a.tex", "\\verb+ \\verb|y| {a\n+ b}\n", "\\verb+ \\verb|y| {a\n+ b}\n"},
      {"a.tex", "\\verb+ \\lstinline[a]|y| {a\n+ b}\n", "\\verb+ \\lstinline[a]|y| {a\n+ b}\n"},
      // The lexer reads `\verb` as verbatim whatever the document defines it to be (the text a
      // fuzzer found).
      {"a.tex", "a \\xdef\\verb+x {a\n+ b} c\n", "\\verb+x {a\n+ b}"},
      // A paragraph that goes on into expl3 code (the text a fuzzer found).
      {"a.tex", "\\verb+x {a\nb+b}\n\\ExplSyntaxOn\n", "\\verb+x {a\nb+b}\n"},
      // A conditional that goes on from the command's line, and one that starts on it (the
      // text a fuzzer found).
      {"a.tex", "\\verb+x \\ifx a b\nc + \\fi\n", "\\verb+x \\ifx a b\nc + \\fi\n"},
      {"a.tex", "\\verb\\if\n\\fi{\n}\n", "\\verb\\if\n\\fi{\n}\n"},
      {"a.tex", "\\verb\\if\r\n\\fi{\r\n}\r\n", "\\verb\\if\r\n\\fi{\r\n}\r\n"},
      // A conditional that holds the command: its one-line form would give the command the
      // next line as its argument (the text a fuzzer found).
      {"a.tex", "\\if\\verb+\n{+}\n\\fi\n", "\\if\\verb+\n{+}\n\\fi\n"},
      {"a.tex", "\\if x\\verb+\nx+\n\\else y\\fi\n", "\\if x\\verb+\nx+\n"},
      // In expl3 code, whose layout broke a group that fitted on the command's line (the text a
      // fuzzer found): the paragraph keeps its lines wherever the command's line ends.
      {"a.tex", "\\ExplSyntaxOn\n\\verb+\\cegin{verbatim}xb\n{}c\n",
       "\\verb+\\cegin{verbatim}xb\n{}c\n"},
      // Documentation of a documented source.
      {"a.dtx", "% \\begin{quote}\n% a \\verb+x {a\n% + b} c\n% d\n% \\end{quote}\n",
       "\\verb+x {a\n% + b}"},
  };
  Sandbox tree;
  for (const OpenVerbatimCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, c.name, wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << wrap << " " << width << ": " << c.text << " gave " << once;
      }
    }
  }
}

// The other paragraphs, and the environments of a paragraph without such a command, are laid
// out as before.
TEST(OpenVerbatimParagraph, OnlyTheParagraphThatHoldsTheCommandKeepsItsText) {
  Sandbox tree;
  const std::string text = "\\verb+x {a\n+ b}\n\na {b\nc} d\n\\begin{itemize}\n\\item e\n"
                           "\\end{itemize}\n\n\\begin{tabular}{ll}\na&b\\\\\n\\end{tabular}\n";
  const std::string once = format_twice(tree, "a.tex", "reflow", "80", text);
  EXPECT_EQ(once, "\\verb+x {a\n+ b}\n\na {b c} d\n\\begin{itemize}\n  \\item e\n"
                  "\\end{itemize}\n\n\\begin{tabular}{ll}\n  a & b \\\\\n\\end{tabular}\n");
}

} // namespace
} // namespace quorvel::testing

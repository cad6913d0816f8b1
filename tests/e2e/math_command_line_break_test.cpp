// A line break between a command and its arguments inside math (`$\mathbb` NL `{Z}^m$`,
// `$\frac{1}` NL `{2}$`, as generated bibliographies write them) is a space, as the other line
// breaks of a formula are: it is joined in every wrap and math-wrap mode. The command used to
// copy it as written, so that the line after it started at column 0 inside an indented list. A
// display that keeps the author's lines (math-wrap preserve) keeps it too, at the display's
// indentation; outside math the line break stays, indented as the lines around it.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

const char* const kMathWraps[] = {"preserve", "single-line", "break"};

struct InlineCase {
  std::string item;   // the text of an item
  std::string joined; // in the output of every mode and width
};

TEST(MathCommandLineBreak, InlineMathJoinsItInEveryMode) {
  const InlineCase cases[] = {
      {"a $\\mathbb\n{Z}^m$ b", "$\\mathbb {Z}^m$"},
      {"a $\\frac{1}\n{2}$ b", "$\\frac{1} {2}$"},
      {"a {$\\mathbb\n{Z}$} b", "{$\\mathbb {Z}$}"},
      // Inside scripts, whose math arguments are spaced compactly.
      {"a $x^{\\mathbb\n{Z}}$ b", "$x^{\\mathbb {Z}}$"},
      // A text argument in math, and a command the signatures do not know.
      {"a $\\text\n{a b}$ b", "$\\text {a b}$"},
      {"a $\\foo\n{x}$ b", "$\\foo {x}$"},
      {"a $\\sqrt[3]\n{x}$ b", "$\\sqrt[3] {x}$"},
      // After a comment the line break stays, indented as the item's lines.
      {"a $\\frac{1}% half\n{2}$ b", "$\\frac{1}% half\n"},
  };
  Sandbox tree;
  for (const InlineCase& c : cases) {
    const std::string text = "\\begin{itemize}\n\\item " + c.item + "\n\\end{itemize}\n";
    for (const char* wrap : kEveryWrap) {
      for (const char* math_wrap : kMathWraps) {
        for (const char* width : {"80", "30"}) {
          const std::string out =
              format_twice(tree, "a.tex", wrap, width, text, {"--math-wrap", math_wrap});
          EXPECT_NE(out.find(c.joined), std::string::npos)
              << wrap << " " << math_wrap << " " << width << ": " << c.item << " gave " << out;
          EXPECT_EQ(unindented_list_line(out), "")
              << wrap << " " << math_wrap << " " << width << ": " << out;
        }
      }
    }
  }
}

TEST(MathCommandLineBreak, DisplaysJoinItUnlessTheyKeepTheAuthorsLines) {
  const std::string text = "\\begin{itemize}\n\\item x\n\\[ \\frac{1}\n{2} + \\mathbb\n{Z}^m \\]\n"
                           "\\item y\n\\begin{equation}\n  a = \\frac{1}\n  {2}\n"
                           "\\end{equation}\n\\end{itemize}\n";
  const std::string joined = "\\begin{itemize}\n"
                             "  \\item x\n"
                             "        \\[\n"
                             "          \\frac{1} {2} + \\mathbb {Z}^m\n"
                             "        \\]\n"
                             "  \\item y\n"
                             "        \\begin{equation}\n"
                             "          a = \\frac{1} {2}\n"
                             "        \\end{equation}\n"
                             "\\end{itemize}\n";
  const std::string kept = "\\begin{itemize}\n"
                           "  \\item x\n"
                           "        \\[\n"
                           "          \\frac{1}\n"
                           "          {2} + \\mathbb\n"
                           "          {Z}^m\n"
                           "        \\]\n"
                           "  \\item y\n"
                           "        \\begin{equation}\n"
                           "          a = \\frac{1}\n"
                           "          {2}\n"
                           "        \\end{equation}\n"
                           "\\end{itemize}\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    for (const char* math_wrap : kMathWraps) {
      const std::string expected = std::string(math_wrap) == "preserve" ? kept : joined;
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", text, {"--math-wrap", math_wrap}), expected)
          << wrap << " " << math_wrap;
    }
  }
}

// Outside math the line break after a command whose argument is math stays, as after any
// command, and the line after it is indented as the list's lines are.
TEST(MathCommandLineBreak, TextKeepsItIndented) {
  const std::string text = "\\begin{itemize}\n\\item a \\ensuremath\n{y} b\n\\end{itemize}\n"
                           "\\begin{thebibliography}{9}\n\\bibitem{k} A. \\ensuremath\n{x}.\n"
                           "\\end{thebibliography}\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    for (const char* width : {"80", "30"}) {
      const std::string out = format_twice(tree, "a.tex", wrap, width, text);
      EXPECT_EQ(unindented_list_line(out), "") << wrap << " " << width << ": " << out;
      EXPECT_NE(out.find("\\ensuremath\n"), std::string::npos) << wrap << ": " << out;
    }
  }
}

// In the documentation of a documented source the comment block writes the margins: the margin
// of the line after the break is not copied again, where it would make the rest of that line a
// comment.
TEST(MathCommandLineBreak, DocumentationWritesItsMarginsOnce) {
  const std::string text = "% \\iffalse\n% meta\n% \\fi\n%\n% \\begin{itemize}\n"
                           "% \\item a \\ensuremath\n%   {x} b and $\\frac{1}\n%   {2}$ c\n"
                           "% \\end{itemize}\n%\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    const std::string out = format_twice(tree, "a.dtx", wrap, "80", text);
    EXPECT_NE(out.find("\\ensuremath\n%         {x} b and $\\frac{1} {2}$ c\n"), std::string::npos)
        << wrap << ": " << out;
  }
}

} // namespace
} // namespace quorvel::testing

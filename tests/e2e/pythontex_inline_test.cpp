// pythontex's inline commands read their code as TeX reads `\verb`'s: after an optional
// session in brackets, in a brace group or between two equal characters, with every character
// plain. A `%` in the code refused the file or commented out the rest of the line, and the
// blanks of code or of a substituted formula were joined. The code comes out of `format` byte
// for byte in every wrap mode and at any width, and a second run changes nothing.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

// Each is one command with its arguments, which no layout may change or break apart.
const char* const kUses[] = {
    "\\py{x = 1 % two}",
    "\\pyc[sess]{a % b}",
    "\\pys|$  x^2  $ is !{x}|",
    "\\sympy{  latex(x**2)   }",
    "\\pyv!for  i in  range(3): pass  # {!",
    "\\pyb[s2]{print( \"a  b\" )   # c}",
    "\\pyconc{1 +  1}",
    "\\sympyv[s]+\\frac{a}{b} ~ %+",
    "\\pylabs{\\textbf{ !{y} }}",
    "\\pygment{python}|x  =  {1|",
    "\\pythontexcustomc[end]{py}{print(  1)  % x}",
};

std::string document(const std::string& body) {
  return "\\documentclass{article}\n\\usepackage{pythontex}\n"
         "\\setpythontexcustomcode{py}{a  =  '% x'}\n"
         "\\begin{document}\n" +
         body + "\n\\end{document}\n";
}

TEST(PythontexInline, CodeIsKeptAsWrittenInEveryWrapMode) {
  std::string paragraph = "Some words before";
  for (const char* use : kUses)
    paragraph += std::string(" then ") + use + " and";
  paragraph += " the end.";
  const std::string text = document(paragraph);
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    for (const char* width : {"80", "20"}) {
      const std::string once = format_twice(tree, "a.tex", wrap, width, text);
      for (const char* use : kUses)
        EXPECT_NE(once.find(use), std::string::npos) << wrap << " " << width << ": " << use;
      EXPECT_NE(once.find("\\setpythontexcustomcode{py}{a  =  '% x'}"), std::string::npos) << once;
    }
  }
}

// Where a paragraph is kept as written, so is the whole document, each use on a line of its
// own or at the end of one.
TEST(PythontexInline, LinesOfCodeAreKeptWhole) {
  std::string body;
  for (const char* use : kUses)
    body += std::string("Text ") + use + "\n\n";
  body += "At a line end \\pyc{a = 1 % b}\nand the next line.";
  const std::string text = document(body);
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.tex", "preserve", "80", text), text);
}

// A file formatted in place gets the same bytes as the text from standard input.
TEST(PythontexInline, AFileFormatsAsStandardInputDoes) {
  const std::string text = document("Inline   \\pyc[sess]{a % b} and\n\\pys|$  x  $| here.");
  Sandbox tree;
  tree.write("a.tex", text);
  const RunResult r =
      run_quorvel({"format", "--wrap", "reflow", "--line-width", "80", "a.tex"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string written = read_file(tree.path("a.tex"));
  EXPECT_EQ(written, format_stdin(tree, "a.tex", "reflow", "80", text));
  EXPECT_NE(written.find("Inline \\pyc[sess]{a % b} and \\pys|$  x  $| here."), std::string::npos)
      << written;
}

} // namespace
} // namespace quorvel::testing

// Environments whose body TeX reads verbatim come out of `format` byte for byte: those of the
// installed packages (from the generated table), and those a document defines itself with a
// verbatim declarator or a begin code that ends in a verbatim reader. Each body below would
// lose its indentation, its blanks or its line breaks if it were laid out as LaTeX, and some
// hold braces that do not balance.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A body that any layout would change: indentation, runs of blanks, trailing blanks, an
// unbalanced brace and a line that looks like a command.
const std::string kBody = "    def f(x):  \n"
                          "        return {x   \n"
                          "\n"
                          "\n"
                          "  \\item   not an item\n";

std::string document(const std::string& preamble, const std::string& begin,
                     const std::string& end) {
  return "\\documentclass{article}\n" + preamble +
         "\\begin{document}\n"
         "\\begin{itemize}\n"
         "  \\item Code:\n"
         "        " +
         begin + "\n" + kBody + end +
         "\n"
         "\\end{itemize}\n"
         "\\end{document}\n";
}

TEST(VerbatimEnvironments, BodiesComeOutByteForByte) {
  const struct {
    std::string preamble;
    std::string begin;
    std::string end;
  } cases[] = {
      {"\\usepackage{pythontex}\n", "\\begin{pycode}", "\\end{pycode}"},
      // pythontex builds each language family's environments from the family's name.
      {"\\usepackage{pythontex}\n", "\\begin{sympyblock}[][numbers=left]", "\\end{sympyblock}"},
      {"\\usepackage{pythontex}\n", "\\begin{pylabcode}[s]", "\\end{pylabcode}"},
      {"\\usepackage{pythontex}\n", "\\begin{pyconsole}", "\\end{pyconsole}"},
      {"\\usepackage{pythontex}\n", "\\begin{pysub}", "\\end{pysub}"},
      {"\\usepackage[usefamily=bash]{pythontex}\n", "\\begin{bashcode}", "\\end{bashcode}"},
      {"\\usepackage[usefamily=Rcon]{pythontex}\n", "\\begin{Rconsole}", "\\end{Rconsole}"},
      {"\\usepackage{pythontex}\n", "\\begin{pygments}{python}", "\\end{pygments}"},
      {"\\usepackage{fancyvrb}\n", "\\begin{BVerbatim}[fontsize=\\small]", "\\end{BVerbatim}"},
      {"\\usepackage{fancyvrb}\n", "\\begin{LVerbatim}", "\\end{LVerbatim}"},
      {"\\usepackage{fancyvrb}\n", "\\begin{VerbatimOut}{out.py}", "\\end{VerbatimOut}"},
      {"\\usepackage{fancyvrb}\n", "\\begin{SaveVerbatim}{saved}", "\\end{SaveVerbatim}"},
      {"\\usepackage{moreverb}\n", "\\begin{boxedverbatim}", "\\end{boxedverbatim}"},
      {"\\usepackage{moreverb}\n", "\\begin{verbatimwrite}{out.txt}", "\\end{verbatimwrite}"},
      {"\\usepackage{spverbatim}\n", "\\begin{spverbatim}", "\\end{spverbatim}"},
      {"\\usepackage[listings]{tcolorbox}\n", "\\begin{tcblisting}{}", "\\end{tcblisting}"},
      {"\\usepackage{sagetex}\n", "\\begin{sageblock}", "\\end{sageblock}"},
      {"\\usepackage{markdown}\n", "\\begin{markdown}", "\\end{markdown}"},
      {"\\usepackage{luacode}\n", "\\begin{luacode}", "\\end{luacode}"},
      {"\\usepackage{pyluatex}\n", "\\begin{python}", "\\end{python}"},
      {"\\usepackage{pyluatex}\n", "\\begin{pythonq}", "\\end{pythonq}"},
      {"\\usepackage{asymptote}\n", "\\begin{asy}", "\\end{asy}"},
      {"\\usepackage{gnuplottex}\n", "\\begin{gnuplot}[terminal=pdf]", "\\end{gnuplot}"},
      {"\\usepackage{comment}\n", "\\begin{comment}", "\\end{comment}"},
      // Defined by the document itself.
      {"\\usepackage{minted}\n\\newminted{python}{linenos}\n", "\\begin{pythoncode}",
       "\\end{pythoncode}"},
      {"\\usepackage{minted}\n\\newminted[pyc]{python}{}\n", "\\begin{pyc}", "\\end{pyc}"},
      {"\\usepackage[listings]{tcolorbox}\n\\newtcblisting{mylisting}[1][]{listing only,#1}\n",
       "\\begin{mylisting}[title=x]", "\\end{mylisting}"},
      {"\\usepackage[listings,xparse]{tcolorbox}\n"
       "\\DeclareTCBListing{declared}{ O{} }{listing only,#1}\n",
       "\\begin{declared}", "\\end{declared}"},
      {"\\usepackage[listings,xparse]{tcolorbox}\n"
       "\\NewTCBListing{newer}{ m }{listing only,title=#1}\n",
       "\\begin{newer}{T}", "\\end{newer}"},
      {"\\newenvironment{code}{\\verbatim}{\\endverbatim}\n", "\\begin{code}", "\\end{code}"},
      {"\\newenvironment{code}{\\begin{verbatim}}{\\end{verbatim}}\n", "\\begin{code}",
       "\\end{code}"},
      {"\\usepackage{fancyvrb}\n\\NewDocumentEnvironment{code}{}{\\Verbatim}{\\endVerbatim}\n",
       "\\begin{code}", "\\end{code}"},
      // Blanks around the begin code, as expl3 code writes it.
      {"\\usepackage{pyluatex}\n\\ExplSyntaxOn\n"
       "\\NewDocumentEnvironment {run} {! O {}}\n"
       "  {\n"
       "    \\PyLTVerbatimEnv \\begin{pythonq} }\n"
       "  { \\end{pythonq}\n"
       "  }\n"
       "\\ExplSyntaxOff\n",
       "\\begin{run}", "\\end{run}"},
      {"\\usepackage{piton}\n", "\\begin{Piton}", "\\end{Piton}"},
      {"\\usepackage{piton}\n\\NewPitonEnvironment{Python}{O{}}{\\PitonOptions{#1}}{}\n",
       "\\begin{Python}[line-numbers]", "\\end{Python}"},
  };
  Sandbox tree;
  for (const auto& c : cases) {
    const std::string text = document(c.preamble, c.begin, c.end);
    tree.write("doc.tex", text);
    const RunResult check = run_quorvel({"format", "--check", "doc.tex"}, tree.in());
    EXPECT_EQ(check.status, 0) << c.begin << "\n" << check.out << check.err;
    EXPECT_EQ(check.out, "") << c.begin;
    RunOptions piped = tree.in();
    piped.stdin_is_null = false;
    piped.stdin_text = text;
    const RunResult stdin_run = run_quorvel({"format", "-"}, piped);
    EXPECT_EQ(stdin_run.out, text) << c.begin << stdin_run.err;
  }
}

// The typeset result of a fancyvrb box is unchanged by formatting the document around it.
TEST(VerbatimEnvironments, TypesetBoxIsUnchanged) {
  if (::access("/usr/bin/latex", X_OK) != 0) GTEST_SKIP() << "needs latex";
  Sandbox tree;
  const std::string text = "\\documentclass{article}\n"
                           "\\usepackage{fancyvrb}\n"
                           "\\begin{document}\n"
                           "  Some    text   before\n"
                           "   the box.\n\n\n"
                           "\\begin{center}\n"
                           "\\begin{BVerbatim}\n"
                           "    indented  line {\n"
                           "\tx = 1\n"
                           "\\end{BVerbatim}\n"
                           "\\end{center}\n"
                           "\\end{document}\n";
  tree.write("before/doc.tex", text);
  tree.write("after/doc.tex", text);
  const RunResult formatted = run_quorvel({"format", "after/doc.tex"}, tree.in());
  ASSERT_EQ(formatted.status, 0) << formatted.err;
  EXPECT_NE(read(tree.path("after/doc.tex")), text); // the prose around the box was laid out
  for (const std::string dir : {"before", "after"}) {
    RunOptions options = tree.in(dir);
    options.env["SOURCE_DATE_EPOCH"] = "0";
    options.env["FORCE_SOURCE_DATE"] = "1";
    const RunResult latex = run_program(
        "/usr/bin/latex", {"-interaction=nonstopmode", "-halt-on-error", "doc.tex"}, options);
    ASSERT_EQ(latex.status, 0) << dir << "\n" << latex.out;
  }
  EXPECT_EQ(read(tree.path("before/doc.dvi")), read(tree.path("after/doc.dvi")));
}

} // namespace
} // namespace quorvel::testing

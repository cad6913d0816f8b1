// Shapes from real documents that rules once reported wrongly, beside a true positive of each
// rule that must stay reported. Each case lints one file with one rule through the binary.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

struct DocumentCase {
  std::string name; // the file linted
  std::string rule;
  std::string text;
  std::string findings; // the concise lines on standard error; empty for none
};

void check_documents(const std::vector<DocumentCase>& cases) {
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.rule + ": " + c.text);
    Sandbox tree;
    tree.write(c.name, c.text);
    const RunResult run =
        run_quorvel({"lint", "--output", "concise", "--select", c.rule, c.name}, tree.in());
    EXPECT_EQ(run.err, c.findings);
    EXPECT_EQ(run.status, c.findings.empty() ? 0 : 1);
  }
}

// Plain TeX and ConTeXt have their own font switches, `$$` and primitives, and lack the LaTeX
// forms that the fixes would write.
TEST(LintRealDocuments, PlainTexAndContextDocumentsKeepTheirOwnCommands) {
  const std::string plain = "{\\bf Title} $$a \\over b$$\n\\centerline{x}\n\\bye\n";
  check_documents({
      {"plain.tex", "deprecated-command", plain, ""},
      {"plain.tex", "primitive-command", plain, ""},
      {"plain.tex", "dollar-display-math", plain, ""},
      {"context.tex", "deprecated-command", "\\starttext\n{\\bf Title}\n\\stoptext\n", ""},
      {"chapter.tex", "deprecated-command", "\\startcomponent intro\n{\\tt x}\n\\stopcomponent\n",
       ""},
      // A LaTeX document stays checked, `\bye` or not.
      {"paper.tex", "deprecated-command",
       "\\documentclass{article}\n\\begin{document}\n{\\bf x}\n\\end{document}\n\\bye\n",
       "paper.tex:3:2: warning [deprecated-command] `\\bf` is deprecated; use `\\bfseries`\n"},
      {"paper.tex", "dollar-display-math", "\\begin{document}\n$$a$$\n\\end{document}\n\\bye\n",
       "paper.tex:2:1: warning [dollar-display-math] `$$…$$` is plain-TeX display math; use "
       "`\\[…\\]`\n"},
      {"paper.tex", "primitive-command", "\\documentstyle{article}\n$a \\over b$\n\\bye\n",
       "paper.tex:2:4: warning [primitive-command] `\\over` is a raw TeX primitive; use "
       "`\\frac{...}{...}`\n"},
      // A file without any sign of its format is read as LaTeX; `\bye` in a comment is no sign.
      {"part.tex", "deprecated-command", "{\\it x}\n% \\bye\n",
       "part.tex:1:2: warning [deprecated-command] `\\it` is deprecated; use `\\itshape`\n"},
  });
}

TEST(LintRealDocuments, DeclaringAFontSwitchIsNoUseOfIt) {
  check_documents({
      {"my.cls", "deprecated-command",
       "\\ProvidesClass{my}\n"
       "\\DeclareOldFontCommand{\\rm}{\\normalfont\\rmfamily}{\\mathrm}\n"
       "\\DeclareOldFontCommand{\\sl}{\\normalfont\\slshape}{\\@nomath\\sl}\n",
       ""},
      {"doc.tex", "deprecated-command", "\\font\\sc=cmcsc10\n", ""},
      {"doc.tex", "deprecated-command", "\\font\\tenrm=cmr10 {\\rm x}\n",
       "doc.tex:1:20: warning [deprecated-command] `\\rm` is deprecated; use `\\rmfamily`\n"},
  });
}

// The listings package goes on reading the line after `\end{lstlisting}`; the verbatim package
// drops it.
TEST(LintRealDocuments, TextAfterAListingIsTypeset) {
  check_documents({
      {"doc.tex", "verbatim-trailing-text",
       "\\begin{tabular}{ll}\n\\begin{lstlisting}\nx = 1\n\\end{lstlisting} & sets x \\\\\n"
       "\\end{tabular}\n",
       ""},
      {"doc.tex", "verbatim-trailing-text", "\\begin{verbatim}\nx = 1\n\\end{verbatim} and more\n",
       "doc.tex:3:16: warning [verbatim-trailing-text] text after `\\end{verbatim}` on the same "
       "line is silently discarded\n"},
  });
}

// A control symbol that a definition names is its first argument, unbraced.
TEST(LintRealDocuments, UnbracedControlSymbolIsAnArgument) {
  check_documents({
      {"doc.tex", "missing-required-argument", "\\renewcommand\\\"{\\verb\"}\n\nText.\n", ""},
      {"doc.tex", "missing-required-argument", "\\newcommand\\!{x}\n", ""},
      {"doc.tex", "missing-required-argument", "\\emph{\\renewcommand\\\"}\n",
       "doc.tex:1:7: warning [missing-required-argument] `\\renewcommand` is missing 1 of its 2 "
       "required arguments\n"},
      {"doc.tex", "missing-required-argument", "\\renewcommand\n\nText.\n",
       "doc.tex:1:1: warning [missing-required-argument] `\\renewcommand` is missing its 2 "
       "required arguments\n"},
  });
}

// babel's German shorthands write umlauts with `"` inside words.
TEST(LintRealDocuments, UmlautShorthandsAreNoQuotes) {
  check_documents({
      {"doc.tex", "straight-quotes", "Dort eingef\"ugte Texte, da\"s es f\"ur Zu\"cker gilt.\n",
       ""},
      {"doc.tex", "straight-quotes", "Er sagte \"hallo\" und ging.\n",
       "doc.tex:1:10: warning [straight-quotes] straight double quotes; use `` `` `` (opening) "
       "and `''` (closing)\n"},
      // Between letters that no shorthand joins, each quote is still reported.
      {"doc.tex", "straight-quotes", "x\"y\"z\n",
       "doc.tex:1:2: warning [straight-quotes] straight double quote; use `` `` `` (opening) or "
       "`''` (closing) -- inferred closing here\n"
       "doc.tex:1:4: warning [straight-quotes] straight double quote; use `` `` `` (opening) or "
       "`''` (closing) -- inferred closing here\n"},
  });
}

// Dots in a loop list or in code are no ellipsis.
TEST(LintRealDocuments, DotsInLoopsAndCodeAreNoEllipsis) {
  check_documents({
      {"doc.tex", "ellipsis",
       "\\begin{tikzpicture}\n\\draw (0,0) foreach \\x in {1,...,4} {circle};\n"
       "\\end{tikzpicture}\n",
       ""},
      {"doc.tex", "ellipsis", "\\foreach \\x in {1,...,4} {x}\n", ""},
      {"doc.sty", "ellipsis",
       "\\ExplSyntaxOn\n\\keys_define:nn { mod } { arg~... .code:n = {} }\n"
       "\\ExplSyntaxOff\n",
       ""},
      {"doc.tex", "ellipsis", "We waited... and waited for each in {a...b}.\n",
       "doc.tex:1:10: warning [ellipsis] literal `...` ellipsis; use `\\dots`\n"
       "doc.tex:1:39: warning [ellipsis] literal `...` ellipsis; use `\\dots`\n"},
  });
}

// A label made from a macro parameter exists only once TeX expands the macro.
TEST(LintRealDocuments, LabelsMadeByMacrosAreNotUndefined) {
  const std::string body = "\\begin{document}\n\\begin{example}[intro]x\\end{example}\n"
                           "See \\ref{intro}.\n\\end{document}\n";
  check_documents({
      {"doc.tex", "undefined-ref",
       "\\documentclass{article}\n\\newenvironment{example}[1][]{\\label{#1}}{}\n" + body, ""},
      {"doc.tex", "undefined-ref",
       "\\documentclass{article}\n\\newenvironment{example}[1][]{}{}\n" + body,
       "doc.tex:5:5: warning [undefined-ref] reference to undefined label `intro`\n"},
  });
}

// Without a bibliography file the entries come from where the project cannot see: a package that
// adds the resource, or a `thebibliography` list.
TEST(LintRealDocuments, CitationsNeedABibliographyToBeUndefined) {
  const std::string body = "\\begin{document}\nSee \\cite{knuth84}.\n\\end{document}\n";
  Sandbox tree;
  tree.write("refs.bib", "@book{other, title = {T}}\n");
  tree.write("styled.tex", "\\documentclass{article}\n\\usepackage{mystyle}\n" + body);
  tree.write("listed.tex", "\\documentclass{article}\n\\begin{document}\n\\cite{c1}\n"
                           "\\begin{thebibliography}{9}\n\\bibitem{c1} One.\n"
                           "\\end{thebibliography}\n\\end{document}\n");
  tree.write("global.tex", "\\documentclass{article}\n\\usepackage{biblatex}\n"
                           "\\addbibresource{refs.bib}\n\\addglobalbib{../elsewhere/more.bib}\n" +
                               body);
  tree.write("paper.tex", "\\documentclass{article}\n\\bibliography{refs}\n" + body);
  // Of the four documents, only the one whose bibliography is known and complete is checked.
  const RunResult run = run_quorvel(
      {"lint", "--output", "concise", "--select", "undefined-citation", "."}, tree.in());
  EXPECT_EQ(run.err, "./paper.tex:4:5: warning [undefined-citation] citation of undefined key "
                     "`knuth84`\n");
  EXPECT_EQ(run.status, 1);
}

} // namespace
} // namespace quorvel::testing

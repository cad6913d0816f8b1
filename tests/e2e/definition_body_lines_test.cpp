// A definition's body is code: written over several lines (`\newcommand`, `\def`, the begin and
// end code of `\newenvironment`, `\NewDocumentCommand`, ...) it keeps its lines in every wrap
// mode, indented one level inside its braces, in a document as in a package. Under reflow a
// document's bodies were filled onto one line (`\newcommand\foo[1]{ \ifx#1\relax \typeout{empty}
// \else ... \fi }`), and under the other modes a conditional inside one was joined onto one line.
// A body written on one line stays there. A second run changes nothing, also at a narrow width.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct BodyCase {
  std::string text;
  std::string formatted; // in every wrap mode at width 80, as a document and as a package
};

TEST(DefinitionBodyLines, BodiesKeepTheirLinesInEveryWrapMode) {
  const BodyCase cases[] = {
      // Commands, conditionals, environment code and a macro with parameter text.
      {"\\newcommand\\foo[1]{\n  \\ifx#1\\relax\n    \\typeout{empty}\n  \\else\n"
       "    \\typeout{#1}\n  \\fi\n}\n"
       "\\newenvironment{myenv}{\n  \\begin{center}\n  \\bfseries\n}{\n  \\end{center}\n}\n"
       "\\def\\bar#1{\n  \\begingroup\n  \\let\\x\\y\n  #1\n  \\endgroup\n}\n",
       "\\newcommand\\foo[1]{\n  \\ifx#1\\relax\n  \\typeout{empty}\n  \\else\n"
       "  \\typeout{#1}\n  \\fi\n}\n"
       "\\newenvironment{myenv}{\n  \\begin{center}\n  \\bfseries\n}{\n  \\end{center}\n}\n"
       "\\def\\bar#1{\n  \\begingroup\n  \\let\\x\\y\n  #1\n  \\endgroup\n}\n"},
      // Prose-like text: the line breaks are spaces to TeX either way.
      {"\\newcommand{\\intro}{\nSome words here\nand some more\n}\n",
       "\\newcommand{\\intro}{\n  Some words here\n  and some more\n}\n"},
      // The other definition commands, starred, prefixed and braced forms; the argument spec
      // of a document command is no code.
      {"\\NewDocumentCommand\\z{m}{\n\\textbf{#1}\n}\n"
       "\\DeclareRobustCommand*{\\w}{\nx\ny\n}\n"
       "\\renewcommand*\\y[2][a]{\nb #1\nc #2\n}\n"
       "\\long\\def\\r#1{\n#1\n}\n"
       "\\gdef\\g{\n\\relax\n}\n"
       "\\providecommand\\p{\n\\q\n}\n"
       "\\NewDocumentEnvironment{ne}{m}{\n\\begin{center}\n}{\n\\end{center}\n}\n",
       "\\NewDocumentCommand\\z{m}{\n  \\textbf{#1}\n}\n"
       "\\DeclareRobustCommand*{\\w}{\n  x\n  y\n}\n"
       "\\renewcommand*\\y[2][a]{\n  b #1\n  c #2\n}\n"
       "\\long\\def\\r#1{\n  #1\n}\n"
       "\\gdef\\g{\n  \\relax\n}\n"
       "\\providecommand\\p{\n  \\q\n}\n"
       "\\NewDocumentEnvironment{ne}{m}{\n  \\begin{center}\n}{\n  \\end{center}\n}\n"},
      // Groups written over several lines inside the code keep theirs too.
      {"\\newcommand\\nest{\n\\begingroup\n{\\bfseries\nbold\n}\n\\typeout{\nmessage\n}\n"
       "\\endgroup\n}\n",
       "\\newcommand\\nest{\n  \\begingroup\n  {\\bfseries\n    bold\n  }\n  \\typeout{\n"
       "    message\n  }\n  \\endgroup\n}\n"},
      // A body whose code starts right after its brace, and one that ends in a conditional
      // before the next starred definition, which keeps its own line.
      {"\\newcommand*\\flag[1]{\\count@=#1\n  \\ifodd\\count@\n    \\expandafter\\@firstoftwo\n"
       "  \\else\n    \\expandafter\\@secondoftwo\n  \\fi}\n\\newcommand*\\other{x}\n",
       "\\newcommand*\\flag[1]{\\count@=#1\n  \\ifodd\\count@\n  \\expandafter\\@firstoftwo\n"
       "  \\else\n  \\expandafter\\@secondoftwo\n  \\fi}\n\\newcommand*\\other{x}\n"},
      // Lines of starred definitions stay lines of commands (reflow, stable and sentence joined
      // them).
      {"\\providecommand*\\a{1em}\n\\providecommand*\\b {2em}\n\\vspace*{1em}\n",
       "\\providecommand*\\a{1em}\n\\providecommand*\\b {2em}\n\\vspace*{1em}\n"},
      // Bodies on one line stay on one line, a long one too.
      {"\\newcommand{\\x}{\\a \\b}\n\\def\\y{short}\n"
       "\\newcommand{\\cond}[1]{\\ifx#1\\relax \\typeout{empty} \\else \\typeout{#1} \\fi}\n",
       "\\newcommand{\\x}{\\a \\b}\n\\def\\y{short}\n"
       "\\newcommand{\\cond}[1]{\\ifx#1\\relax \\typeout{empty} \\else \\typeout{#1} \\fi}\n"},
  };
  Sandbox tree;
  for (const BodyCase& c : cases) {
    for (const char* name : {"a.tex", "a.sty"}) {
      for (const char* wrap : kEveryWrap) {
        EXPECT_EQ(format_twice(tree, name, wrap, "80", c.text), c.formatted)
            << name << " " << wrap << ": " << c.text;
        format_twice(tree, name, wrap, "40", c.text);
      }
    }
  }
}

// Long bodies on one line, code in a document's paragraph and in a documented source: every
// wrap mode gives a text that the next run keeps, at a narrow width too.
TEST(DefinitionBodyLines, SecondRunChangesNothing) {
  const char* const texts[] = {
      "\\newcommand{\\longbody}{\\textbf{alpha} \\textit{beta} gamma delta \\emph{epsilon} zeta "
      "eta theta iota kappa lambda mu}\n",
      "\\newcommand{\\cond}[1]{\\ifx#1\\relax \\typeout{empty argument given here} \\else "
      "\\typeout{the argument #1 is here} \\fi}\n",
      "\\def\\outer{%\n  \\par \\def\\inner{a rather long body of the inner definition that "
      "goes on}%\n  \\par \\printtext{Glyphs not included in configuration (with defined "
      "heirs):}%\n  \\x \\ifdim\\a>\\b \\c \\else \\d \\fi\n}\n",
      "Some text \\newcommand{\\x}{\n  a \\b\n  c\n} more text after it.\n",
      "\\newcommand\\fig[1]{\n  \\begin{figure}\n    \\centering\n    \\includegraphics{#1}\n"
      "    \\caption{A caption that is quite long and has many words in it to be filled}\n"
      "  \\end{figure}\n}\n",
      // Comment lines above the definition of a heading command: its name was taken for a
      // heading of its own and its body for the heading's title, filled at a narrow width.
      "% Centred headings\n\\renewcommand\\section{\\@startsection{section}{1}{\\z@}%\n"
      "  {-2.0ex \\@plus -1ex \\@minus -.2ex}%\n"
      "  {\\setlength{\\parfillskip}{\\z@ \\@plus 1fil}\\normalfont\\centering}}\n"
      "% Parts\n\\renewcommand\\part{%\n  \\if@openright \\cleardoublepage \\else \\clearpage "
      "\\fi\n  \\secdef\\@part\\@spart}\n",
  };
  Sandbox tree;
  for (const char* text : texts) {
    for (const char* name : {"a.tex", "a.sty", "a.dtx"}) {
      for (const char* wrap : kEveryWrap) {
        for (const char* width : {"30", "40", "80"})
          format_twice(tree, name, wrap, width, text);
      }
    }
  }
  for (const char* wrap : kEveryWrap) {
    const std::string once = format_twice(tree, "a.sty", wrap, "30", texts[5]);
    EXPECT_NE(once.find("\\renewcommand\\section{"), std::string::npos) << wrap << ":\n" << once;
    EXPECT_NE(once.find("\\renewcommand\\part{"), std::string::npos) << wrap << ":\n" << once;
  }
  // In a paragraph the body keeps its lines, and the text around it keeps its place.
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", texts[3]),
            "Some text\n\\newcommand{\\x}{\n  a \\b\n  c\n}\nmore text after it.\n");
}

} // namespace
} // namespace quorvel::testing

// In expl3 code, the name of an environment right after `\begin` stays as written. The lexer
// reads a verbatim environment's body as such only after `\begin{name}` written exactly so; where
// another command takes `\begin` as its argument, the name group stands on its own in the tree,
// and padded (`{ verbatim }`), moved after a space or broken across lines, the next run would read
// the body as code (a brace in it would no longer parse).
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct NameCase {
  std::string code; // expl3 code, after `\ExplSyntaxOn` and a line break
  std::string kept; // in the output of every wrap mode and width
};

// The code as each file kind holds it: a package, a document that switches expl3 syntax on, and
// a `macrocode` environment of a documented source.
std::string as_file(const std::string& kind, const std::string& code) {
  const std::string expl = "\\ExplSyntaxOn\n" + code;
  if (kind == "a.dtx") return "% \\begin{macrocode}\n" + expl + "%    \\end{macrocode}\n";
  if (kind == "a.tex") return expl + "\\ExplSyntaxOff\n";
  return expl;
}

TEST(Expl3VerbatimName, TheNameAfterBeginStaysAsWritten) {
  const NameCase cases[] = {
      // `\begin` taken as the `N` argument of a function; the group stands on its own.
      {"\\use:N \\begin{verbatim}  a }\n  b\n\\end{verbatim}\n",
       "\\use:N \\begin{verbatim}  a }\n  b\n\\end{verbatim}\n"},
      {"\\use:N\\begin{verbatim*} } {\n\\end{verbatim*}\n",
       "\\use:N\\begin{verbatim*} } {\n\\end{verbatim*}\n"},
      // Another command's argument, the group then one of that command's own arguments (a space
      // or a line break could be put before it).
      {"\\foo_bar:Nn \\begin{verbatim} a }\n\\end{verbatim}\n",
       "\\foo_bar:Nn \\begin{verbatim} a }\n\\end{verbatim}\n"},
      {"\\cs_set_eq:NN \\x \\begin{verbatim} } {\n\\end{verbatim}\n",
       "\\begin{verbatim} } {\n\\end{verbatim}\n"},
      // Environments whose arguments come before the body.
      {"\\use:N \\begin{lstlisting}[language=C]  a }\n\\end{lstlisting}\n",
       "\\use:N \\begin{lstlisting}[language=C]  a }\n\\end{lstlisting}\n"},
      {"\\use:N \\begin{Verbatim}[numbers=left] a }\n\\end{Verbatim}\n",
       "\\use:N \\begin{Verbatim}[numbers=left] a }\n\\end{Verbatim}\n"},
      // Deep in a group, after a line too long for the narrow widths.
      {"\\use:n { \\tl_set:Nn \\l_tmpa_tl { aaaaaaaaaaaaaaaaaaaa } "
       "\\use:N\\begin{verbatim}a }\n\\end{verbatim} }\n",
       "\\use:N\\begin{verbatim}a }\n\\end{verbatim}"},
      // `\begin {verbatim}` (a space) starts no verbatim environment: laid out as code.
      {"\\use:N \\begin {verbatim} a\n\\end{verbatim}\n", "\\end{verbatim}"},
  };
  Sandbox tree;
  for (const char* kind : {"a.sty", "a.tex", "a.dtx"}) {
    for (const NameCase& c : cases) {
      for (const char* wrap : kEveryWrap) {
        for (const char* width : {"20", "80"}) {
          const std::string once = format_twice(tree, kind, wrap, width, as_file(kind, c.code));
          EXPECT_NE(once.find(c.kept), std::string::npos)
              << kind << " " << wrap << " " << width << ": " << once;
        }
      }
    }
  }
}

// The text the fuzzer found: the `N` argument of `\n:N` is `\begin`, and the verbatim body is a
// lone `}`.
TEST(Expl3VerbatimName, TheFuzzedTextFormatsToItself) {
  Sandbox tree;
  for (const char* kind : {"a.sty", "a.tex"}) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, kind, wrap, "80", "\\ExplSyntaxOn\\n:N\\begin{verbatim}}\n"),
                "\\ExplSyntaxOn\n\\n:N\\begin{verbatim}}\n")
          << kind << " " << wrap;
    }
  }
}

} // namespace
} // namespace quorvel::testing

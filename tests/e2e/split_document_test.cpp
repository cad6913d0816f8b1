// A document split over files, as templates write it: `main.tex` inputs a preamble file that
// ends with `\begin{document}` and holds the body up to `\end{document}`. Each file alone has one
// parse error, the environment that the other one opens or closes, and `format` refused both.
// The part before an `\end{document}` that nothing opened is formatted and the rest kept as
// written (notes after it too); a text whose `\begin{document}` is never closed is formatted
// as if an `\end{document}` followed it.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(SplitDocument, EachPartIsFormattedOnItsOwn) {
  const struct {
    std::string text;
    std::string formatted; // under reflow
  } cases[] = {
      {"\\input{preamble}\n\\section{Intro}\nSome   text.\n\\end{document}\n",
       "\\input{preamble}\n\n\\section{Intro}\n\nSome text.\n\\end{document}\n"},
      // Unbalanced notes after the end are kept as well.
      {"\\input{preamble}\nSome   text.\n  \\end{document}\nOld } draft {\n",
       "\\input{preamble}\nSome text.\n  \\end{document}\nOld } draft {\n"},
      // Nothing before the end.
      {"\\end{document}\n", "\\end{document}\n"},
      {"\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\n",
       "\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\n"},
      {"\\documentclass{article}\n\\begin{document}\n\\section{A}\nBody   text.",
       "\\documentclass{article}\n\\begin{document}\n\\section{A}\n\nBody text.\n"},
      {"\\documentclass{article}\r\n\\begin{document}\r\nBody   text.\r\n",
       "\\documentclass{article}\r\n\\begin{document}\r\nBody text.\r\n"},
  };
  Sandbox tree;
  for (const auto& c : cases) {
    EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", c.text), c.formatted) << c.text;
    for (const char* wrap : kEveryWrap)
      format_twice(tree, "a.tex", wrap, "80", c.text);
  }
}

TEST(SplitDocument, BothFilesAreRewrittenAndThenCheckClean) {
  Sandbox tree;
  tree.write("preamble.tex", "\\documentclass{article}\n\\begin{document}\nFirst    words.\n");
  tree.write("main.tex", "\\input{preamble}\nLast    words.\n\\end{document}\n");
  const RunResult formatted = run_quorvel({"format", "main.tex", "preamble.tex"}, tree.in());
  EXPECT_EQ(formatted.status, 0) << formatted.err;
  EXPECT_EQ(read_file(tree.path("preamble.tex")),
            "\\documentclass{article}\n\\begin{document}\nFirst words.\n");
  EXPECT_EQ(read_file(tree.path("main.tex")), "\\input{preamble}\nLast words.\n\\end{document}\n");
  const RunResult checked = run_quorvel({"format", "--check", "."}, tree.in());
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// Other errors, an end that does not start its line, and packages still refuse the file.
TEST(SplitDocument, OtherErrorsStillRefuse) {
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"a.tex", "Some } text.\n\\end{document}\n", "a.tex:1:6: unmatched `}`"},
      {"a.tex", "Some text. \\end{document}\n", "a.tex:1:12: `\\end` without matching"},
      {"a.tex", "{\\begin{document}\nText.\n", "a.tex:1:2: unclosed environment"},
      {"a.tex", "\\begin{document}\nA } b.\n", "a.tex:2:3: unmatched `}`"},
      {"a.sty", "\\def\\x{y}\n\\begin{document}\n", "a.sty:2:1: unclosed environment"},
  };
  Sandbox tree;
  for (const auto& c : cases) {
    tree.write(c.name, c.text);
    const RunResult r = run_quorvel({"format", c.name}, tree.in());
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << "\n" << r.err;
    EXPECT_EQ(read_file(tree.path(c.name)), c.text);
  }
}

} // namespace
} // namespace quorvel::testing

// Text after `\end{document}`, which TeX never reads. Authors keep notes and old drafts there,
// and a stray `}` or an `\begin{itemize}` without its end made `format` refuse the whole
// document. When every parse error lies after the document environment, the document is
// formatted and the rest is kept byte for byte; an error before it still refuses the file.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

const std::string kUnreadTailDocument = "\\documentclass{article}\n"
                                        "\\begin{document}\n"
                                        "Hello   world,  again.\n"
                                        "\\end{document}";
const std::string kUnreadTailFormatted = "\\documentclass{article}\n"
                                         "\\begin{document}\n"
                                         "Hello world, again.\n"
                                         "\\end{document}";

// Unbalanced text after the document, starting on the line of `\end{document}` or after it,
// and what it comes out as.
const struct {
  std::string tail;
  std::string out;
} kUnreadTails[] = {
    {"\nOld draft } here \\begin{itemize}\n\\item   x   \n", ""},
    {"\nNotes { never closed\n\n   indented    notes\t\n\n\n", ""},
    {"}\n", ""},                           // one brace too many, on the line of the end
    {"  } \\end{itemize}\r\n", ""},        // blanks and a CRLF line end stay as well
    {"\n\\begin{verbatim}\na    b\n", ""}, // a verbatim environment left open
    // Only the final line break is added, as to every file.
    {"\nno final line break }", "\nno final line break }\n"},
};

TEST(TextAfterDocumentEnd, IsKeptAsWrittenWhileTheDocumentIsFormatted) {
  Sandbox tree;
  for (const auto& c : kUnreadTails) {
    const std::string out = c.out.empty() ? c.tail : c.out;
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", kUnreadTailDocument + c.tail),
                kUnreadTailFormatted + out)
          << wrap << ": " << c.tail;
    }
  }
}

TEST(TextAfterDocumentEnd, AFileIsRewrittenAndThenChecksClean) {
  Sandbox tree;
  const std::string tail = "\nOld } draft\n";
  tree.write("paper.tex", kUnreadTailDocument + tail);
  const RunResult formatted = run_quorvel({"format", "paper.tex"}, tree.in());
  EXPECT_EQ(formatted.status, 0) << formatted.err;
  EXPECT_EQ(read_file(tree.path("paper.tex")), kUnreadTailFormatted + tail);
  const RunResult checked = run_quorvel({"format", "--check", "paper.tex"}, tree.in());
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "");
}

// Errors that TeX would meet, and texts without a document environment of their own, still
// refuse the file, naming the first error.
TEST(TextAfterDocumentEnd, ErrorsBeforeTheEndStillRefuse) {
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"a.tex", "\\documentclass{article}\n\\begin{document}\nA } b.\n\\end{document}\nx }\n",
       "a.tex:3:3: unmatched `}`"},
      // The `\end{document}` inside a group ends nothing here.
      {"a.tex", "\\begin{document}\n{\\end{document}}\n}\n", "a.tex:3:1: unmatched `}`"},
      // A package has no document environment; a documented source goes on after its driver.
      {"a.sty", "\\def\\x{y}\n\\end{document}\n}\n",
       "a.sty:2:1: `\\end` without matching `\\begin`"},
      {"a.dtx",
       "% \\iffalse\n%<*driver>\n\\documentclass{ltxdoc}\n\\begin{document}\n"
       "\\DocInput{a.dtx}\n\\end{document}\n%</driver>\n% \\fi\n% }\n",
       "a.dtx:9:3: unmatched `}`"},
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

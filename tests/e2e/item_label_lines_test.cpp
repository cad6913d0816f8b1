// An `\item` label written over two lines. The grammar leaves a bracketed label whose group holds
// a line break outside the `\item` command; the list layout used to give up on the whole list
// for it, which left every item of the list unindented and joined into one paragraph, and the
// next run, which found the label on one line, laid out the list. A label that holds a comment
// gave up the same way.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct LabelCase {
  std::string text;
  std::string formatted; // in every wrap mode, at the default width
};

TEST(ItemLabelLines, AListWithALabelOverTwoLinesIsLaidOutAsAList) {
  const LabelCase cases[] = {
      // A group over two lines: its line break is a space in TeX, so the label is set on one
      // line, as a label always is.
      {"\\begin{description}\n"
       "\\item[\\textbf{A long\n"
       "label}] text here.\n"
       "\\item[Short] More text.\n"
       "\\end{description}\n",
       "\\begin{description}\n"
       "  \\item[\\textbf{A long label}] text here.\n"
       "  \\item[Short] More text.\n"
       "\\end{description}\n"},
      // A label attached to the `\item` command, over two lines.
      {"\\begin{itemize}\n"
       "\\item[A long\n"
       "label] one.\n"
       "\\end{itemize}\n",
       "\\begin{itemize}\n"
       "  \\item[A long label] one.\n"
       "\\end{itemize}\n"},
      // A comment in the label keeps the label's lines as written; the item's text, which
      // would lengthen the label's last line, starts a line of its own.
      {"\\begin{itemize}\n"
       "\\item[\\textbf{A% note\n"
       "b}] one.\n"
       "\\item two.\n"
       "\\end{itemize}\n",
       "\\begin{itemize}\n"
       "  \\item[\\textbf{A% note\n"
       "b}]\n"
       "        one.\n"
       "  \\item two.\n"
       "\\end{itemize}\n"},
  };
  Sandbox tree;
  for (const LabelCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", c.text), c.formatted)
          << wrap << ": " << c.text;
    }
  }
}

} // namespace
} // namespace quorvel::testing

// Comments around the statements of a TikZ picture. The parser puts a comment line before a
// statement into the statement (or into its first command), and a comment that ends the line of
// one statement into the next one when a comment line follows it. Each comment line goes at the
// statement's indentation, the statement after it too, and a comment stays on the line where it
// was written: after a statement, or after the options of the environment's `\begin`.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct StatementCommentCase {
  std::string text;
  std::string formatted; // in every wrap mode, at the default width
};

TEST(PathStatementComment, CommentLinesKeepTheStatementsIndentation) {
  const StatementCommentCase cases[] = {
      // A comment line before the first statement, and two before a later one.
      {"\\begin{tikzpicture}\n"
       "% first\n"
       "\\draw (0,0) -- (1,1);\n"
       "  % two comment lines\n"
       "  % before a path\n"
       "  \\draw (0,0) -- (2,2);\n"
       "\\end{tikzpicture}\n",
       "\\begin{tikzpicture}\n"
       "  % first\n"
       "  \\draw (0,0) -- (1,1);\n"
       "  % two comment lines\n"
       "  % before a path\n"
       "  \\draw (0,0) -- (2,2);\n"
       "\\end{tikzpicture}\n"},
      // A comment at the end of a statement's line, then a comment line: the first stays on
      // the statement's line (it was moved to a line of its own, and the next statement
      // indented one level deeper).
      {"\\begin{tikzpicture}\n"
       "  \\node at (0,0) {a}; % on the node's line\n"
       "  % a line of its own\n"
       "  \\draw (2,2);\n"
       "  \\draw (3,3); % after the last path\n"
       "\\end{tikzpicture}\n",
       "\\begin{tikzpicture}\n"
       "  \\node at (0,0) {a}; % on the node's line\n"
       "  % a line of its own\n"
       "  \\draw (2,2);\n"
       "  \\draw (3,3); % after the last path\n"
       "\\end{tikzpicture}\n"},
      // A comment after the options of `\begin`, with a space before it or none.
      {"\\begin{tikzpicture}[x=1cm] % after the options\n"
       "\\begin{scope}[shift={(1,2)}]%\n"
       "\\draw (0,0) -- (1,1); % c1\n"
       "\\draw (1,1);\n"
       "\\end{scope}\n"
       "\\end{tikzpicture}\n",
       "\\begin{tikzpicture}[x=1cm] % after the options\n"
       "  \\begin{scope}[shift={(1,2)}]%\n"
       "    \\draw (0,0) -- (1,1); % c1\n"
       "    \\draw (1,1);\n"
       "  \\end{scope}\n"
       "\\end{tikzpicture}\n"},
      // A comment that ends the `\begin` line: the statements after it keep one line each
      // (they were joined as running text).
      {"\\begin{tikzpicture} % main picture\n"
       "  \\draw (0,0) -- (1,1);\n"
       "  \\node at (0,0) {A};\n"
       "\\end{tikzpicture}\n",
       "\\begin{tikzpicture}% main picture\n"
       "  \\draw (0,0) -- (1,1);\n"
       "  \\node at (0,0) {A};\n"
       "\\end{tikzpicture}\n"},
      // A comment line after the options' line, then the statement.
      {"\\begin{scope}[x=1cm]\n"
       "% note\n"
       "\\draw (0,0) -- (1,1);\n"
       "\\end{scope}\n",
       "\\begin{scope}[x=1cm]\n"
       "  % note\n"
       "  \\draw (0,0) -- (1,1);\n"
       "\\end{scope}\n"},
  };
  Sandbox tree;
  for (const StatementCommentCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", c.text), c.formatted)
          << wrap << ": " << c.text;
    }
  }
}

// A path broken by the width after comment lines: only its own continuation lines are indented
// further.
TEST(PathStatementComment, ContinuationLinesAfterCommentLinesAreIndentedOnce) {
  const std::string text = "\\begin{tikzpicture}\n"
                           "% a comment\n"
                           "\\draw[line width=2pt] (0,0) -- (1,0) -- (1,1) -- (0,1) -- cycle;\n"
                           "\\end{tikzpicture}\n";
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "40", text),
            "\\begin{tikzpicture}\n"
            "  % a comment\n"
            "  \\draw[line width=2pt] (0,0) -- (1,0)\n"
            "    -- (1,1) -- (0,1) -- cycle;\n"
            "\\end{tikzpicture}\n");
}

// Lines of commands before a command line that ends in a comment, all in one statement (TikZ
// reads up to the `;`). Reflow joins them, and the joined line is a command line with a comment:
// the path after it goes at the statement's indentation in the first run as in the second (the
// first run had indented it as a continuation line, the second did not).
TEST(PathStatementComment, JoinedCommandLinesBeforeACommentEndTheirOwnLine) {
  const std::string text = "\\begin{tikzpicture}\n"
                           "  \\pgfmathsetmacro{\\r}{2}\n"
                           "  \\pgfmathsetmacro{\\s}{3}% radius\n"
                           "  \\draw (0,0) circle (\\r);\n"
                           "\\end{tikzpicture}\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    const bool joined = std::string(wrap) == "reflow";
    EXPECT_EQ(
        format_twice(tree, "a.tex", wrap, "80", text),
        "\\begin{tikzpicture}\n" +
            std::string(joined ? "  \\pgfmathsetmacro{\\r}{2} \\pgfmathsetmacro{\\s}{3}% radius\n"
                               : "  \\pgfmathsetmacro{\\r}{2}\n"
                                 "  \\pgfmathsetmacro{\\s}{3}% radius\n") +
            "  \\draw (0,0) circle (\\r);\n"
            "\\end{tikzpicture}\n")
        << wrap;
  }
}

} // namespace
} // namespace quorvel::testing

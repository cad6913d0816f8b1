// A short verbatim character (`|` in a documented source or where a documentation class or
// `\MakeShortVerb` makes it one) with no partner before its line ends is a word of its own to
// the lexer. A line that the layout joined onto its line could give it one (`|a` NL `b| c`
// became `|a b| c`, read as verbatim text, which could swallow a comment's `%` or a brace), so
// the paragraph keeps its lines in every wrap mode.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct LineCase {
  std::string name; // the file name, which chooses the parse modes
  std::string text;
  std::string kept; // in the output of every wrap mode and width
};

TEST(ShortVerbLine, TheLineOfAShortVerbatimCharacterWithoutItsPartnerKeepsItsBreak) {
  const LineCase cases[] = {
      // Documentation lines.
      {"a.dtx", "% Text |a\n% b| more.\n", "|a\n% b|"},
      // A paragraph that starts after an empty documentation line keeps the margin of its first
      // line (it was dropped, which made the line code, as the fuzzer found).
      {"a.dtx", "% x\n%\n% a |b\n% c\n", "%\n% a |b\n% c\n"},
      {"a.dtx", "\r\r%|^^A{\n", "\n\n%|^^A{\n"},
      // The join would have put the comment's `%` inside the verbatim text (as the fuzzer
      // found).
      {"a.dtx", "x |a\nb %c|\n", "x |a\nb %c|\n"},
      {"a.dtx", "x|\nd%ax|\nd%amfi\n", "x|\nd%ax|\nd%amfi\n"},
      // A brace that the verbatim text would have taken from its group.
      {"a.dtx", "a {b |c\nd} e|\n", "|c\nd} e|"},
      // A carriage return ends the line as a line feed does.
      {"a.dtx", "x |a\rb| c\n", "|a\nb|"},
      // Where `\MakeShortVerb` or a documentation class makes the character one.
      {"a.tex", "\\MakeShortVerb{\\+}\n\nSome text +b\nc+ more.\n", "+b\nc+"},
      {"a.tex", "\\documentclass{ltxdoc}\n\\begin{document}\nSome |b\nc| more.\n\\end{document}\n",
       "|b\nc|"},
  };
  Sandbox tree;
  for (const LineCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, c.name, wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << c.name << " " << wrap << " " << width << ": " << c.text << " gave " << once;
      }
    }
  }
}

TEST(ShortVerbLine, LinesWithoutSuchACharacterAreFilledAsBefore) {
  struct FillCase {
    std::string name;
    std::string text;
    std::string filled; // the reflowed output at width 80
  };
  const FillCase cases[] = {
      // A pair on one line is verbatim text, and the lines around it are filled.
      {"a.dtx", "% Some |b| and\n% more text.\n", "% Some |b| and more text.\n"},
      // Where no short verbatim character is made, `|` is an ordinary word.
      {"a.tex", "Some |b\nc| more.\n", "Some |b c| more.\n"},
      // Before `\MakeShortVerb` names it (whose line of its own stays), and after
      // `\DeleteShortVerb` takes it back.
      {"a.tex", "Some +b\nc+ more.\n\\MakeShortVerb{\\+}\n",
       "Some +b c+ more.\n\\MakeShortVerb{\\+}\n"},
      {"a.tex", "\\MakeShortVerb{\\+}\n\n\\DeleteShortVerb{\\+}\n\nSome +b\nc+ more.\n",
       "\\MakeShortVerb{\\+}\n\n\\DeleteShortVerb{\\+}\n\nSome +b c+ more.\n"},
  };
  Sandbox tree;
  for (const FillCase& c : cases) {
    EXPECT_EQ(format_twice(tree, c.name, "reflow", "80", c.text), c.filled) << c.text;
  }
}

// `\MakeShortVerb \\` makes the backslash itself a short verbatim character; its argument starts
// with a backslash and stays on the command's line (the text a fuzzer found): a line break
// between them would part them for the lexer, and the next run could not parse the text.
TEST(ShortVerbLine, ABackslashMadeShortVerbatimStaysWithTheCommand) {
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    for (const char* width : {"20", "80"}) {
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, width, "\\MakeShortVerb \\\\\\ {\\\n"),
                "\\MakeShortVerb \\\\\\ {\\\n")
          << wrap << " " << width;
    }
  }
}

} // namespace
} // namespace quorvel::testing

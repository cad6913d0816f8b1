// Copied text (a verbatim argument) that holds a lone carriage return, an old Mac line end: the
// next run reads a line end there, so the layout measures it as one. The text lays out as with a
// line feed in its place, keeps its carriage return, and formats to itself in every wrap mode.
#include "e2e/format_stdin.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

std::string with_line_feeds(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

TEST(VerbatimCarriageReturn, LaysOutAsALineFeedInEveryWrapMode) {
  const std::string texts[] = {
      // Only the text after the carriage return shares its line with the next words.
      "aaa bbb \\url{a\rbbb} eee fff ggg hhh iii jjj\n",
      // Math right after the copied text, with and without a carriage return before it.
      "aaa bbb \\url{a\rbbb}$x$ eee fff ggg hhh iii jjj\n",
      "aaa \\url{a\r}$x$ b\n",
      "x \\path{\r$a}$ y\n",
      // Blanks before the carriage return are copied text: they stay.
      "a \\url{b \r c} d\n",
      "\\emph{aaa bbb \\url{a\rb} ccc ddd eee fff ggg hhh}\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.tex", wrap, "30", text);
      EXPECT_EQ(std::count(once.begin(), once.end(), '\r'),
                std::count(text.begin(), text.end(), '\r'))
          << wrap << ": " << text;
      EXPECT_EQ(with_line_feeds(once),
                format_stdin(tree, "a.tex", wrap, "30", with_line_feeds(text)))
          << wrap << ": " << text;
    }
  }
}

// A carriage return that ends a piece of copied text (here a backslash whose line feed the
// layout writes itself) is the first half of the CRLF pair that the line break after it makes:
// measured as a line end of its own, it would move the break, and the next run would differ.
TEST(VerbatimCarriageReturn, OneThatEndsAPieceIsHalfOfTheLineBreakAfterIt) {
  const std::string texts[] = {
      "\\begin{itemize}\r\n{{} \\\r}\\end{itemize}\n",
      "\\begin{itemize}\r\n{{} \\\r$x$}\\end{itemize}\n",
      "\n{{{}\r\\\r\n%\r{}}}\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "30"})
        format_twice(tree, "a.tex", wrap, width, text);
    }
  }
}

// The case as written out: the words after the argument fill the line its carriage return
// starts, which is short enough for all of them.
TEST(VerbatimCarriageReturn, TheWordsAfterItFillTheLineItStarts) {
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "30",
                         "aaa bbb \\url{a\rbbb} eee fff ggg hhh iii jjj\n"),
            "aaa bbb\n\\url{a\rbbb} eee fff ggg hhh iii jjj\n");
}

} // namespace
} // namespace quorvel::testing

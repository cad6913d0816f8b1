// A group that ends on the line of a command inside it whose verbatim argument any character may
// delimit (as with `\url[`), written without that argument. The line break after that line is
// the command's and stays; the group keeps its text, so that no layout puts its closing brace
// on a line of its own, and what follows the group on that line stays there. Otherwise the line
// break kept after the group would be a plain one on the next run, which joined the lines.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace quorvel::testing {
namespace {

TEST(GroupOpenVerbatimLineEnd, TheGroupAndTheRestOfTheLineStayInEveryWrapMode) {
  // The text in, and the part of it kept as written in every wrap mode and width.
  const std::pair<std::string, std::string> cases[] = {
      {"x {\\textbf{ff \\url[ }}\nzz yy\n", "{\\textbf{ff \\url[ }}\nzz yy\n"},
      {"x {\\textbf{ ff \\\\ [ ] \\foo \\url[ }}\nzz yy\n",
       "{\\textbf{ ff \\\\ [ ] \\foo \\url[ }}\nzz yy\n"},
      {"{\\textbf{ eeeeeeeeee yy $x$ \\foo [ } ] } { ] ~ \\url[ ff \\foo } {}\nzz yy\n",
       "{ ] ~ \\url[ ff \\foo } {}\nzz yy\n"},
      // The group goes over lines; its last line holds the command, and the text after the
      // group stays on that line.
      {"{a b\nc \\url[ d} e f g h i j k l m n o p\nq\n",
       "{a b\nc \\url[ d} e f g h i j k l m n o p\nq\n"},
      {"{[ bb ff \n dddd \n \\foo \n \\url[q[ ff dddd \\url[ bb $x$ } {}\nzz yy\n",
       "{[ bb ff \n dddd \n \\foo \n \\url[q[ ff dddd \\url[ bb $x$ } {}\nzz yy\n"},
  };
  Sandbox tree;
  for (const auto& [text, kept] : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "37", "60"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, text);
        EXPECT_NE(once.find(kept), std::string::npos)
            << wrap << " " << width << ": " << text << "\n"
            << once;
      }
    }
  }
}

// A group or optional argument whose last line ends with such a command, right before its closing
// delimiter, with or without text after it on its line: the line break stays before the delimiter
// in every wrap mode and width, or the command would read the delimiter as its own (`\url}`) and
// the output would not parse. Prose arguments, opened into the paragraph's flow or laid out on
// their own, keep their text.
TEST(GroupOpenVerbatimLineEnd, TheLineBreakBeforeTheClosingDelimiterStays) {
  const std::pair<std::string, std::string> cases[] = {
      // The text a fuzzer found, with a line feed, a lone CR and a CRLF pair.
      {"y.\n\\emph{aaa bbb \\url\n}c{ abcc ddd eee fff gcg hhh}\n", "\\url\n}c{"},
      {"y.\n\\emph{aaa bbb \\url\r}c{ abcc ddd eee fff gcg hhh}\n", "\\url\r}c{"},
      {"\\textbf{a \\url\r\n} b\n", "\\url\r\n}"},
      {"a \\textbf{\\emph{b \\verb\n}} c\n", "\\verb\n}}"},
      {"a \\footnote{b \\verb\n} c\n", "\\verb\n}"},
      {"\\section{a \\url\n} b\n", "\\url\n}"},
      {"{a \\verb\n  }\n", "\\verb\n  }"},
      {"\\foo[a \\url\n]{b}\n", "\\url\n]"},
      // Text after the command on its line, and the command deeper in the group.
      {"x \\textbf{\\url[ c\n} d [e f\n", "\\url[ c\n}"},
      {"x \\emph{a \\url| b {c} d\n  } e\n", "\\url| b {c} d\n  }"},
      {"x \\emph{a {\\bfseries \\url| b} d\n} e\n", "\\url| b} d\n}"},
      // Arguments of other kinds: math, a token list, a key-value list.
      {"\\frac{{}\\url\r}{}\n", "\\url\r}{}"},
      {"$\\frac{\\url\n}{}$\n", "\\url\n}{}"},
      {"\\usepackage[a,\\url\n]{x}\n", "\\url\n]{x}"},
  };
  Sandbox tree;
  for (const auto& [text, kept] : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "30", "80"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, text);
        EXPECT_NE(once.find(kept), std::string::npos)
            << wrap << " " << width << ": " << text << "\n"
            << once;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing
